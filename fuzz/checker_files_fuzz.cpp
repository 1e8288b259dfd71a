// Fuzz target: the checker on arbitrary test input, jury answer and team output files. The input
// holds the three files in this order, split at the first two "|||". The checker runs in process
// on them; its verdict must be one printable line with the word of its exit code, and the exit
// code must be the plain model's (fuzz/checker_model.h): FAIL naming "(input)" for anything but
// exactly one test, FAIL naming "(answer)" for an answer that is malformed or not cheapest, then
// the output's judgement. A test input the checker accepts must also pass our validator, run in
// process on the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/checker_model.h"
#include "fuzz/in_process.h"

// Our checker's and validator's mains, compiled into this target under these names.
int haulCheckerMain(int argc, char* argv[]);
int haulValidatorMain();

namespace {

constexpr std::string_view kSeparator = "|||";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t first = bytes.find(kSeparator);
    if (first == std::string_view::npos) return 0;
    const std::size_t second = bytes.find(kSeparator, first + kSeparator.size());
    if (second == std::string_view::npos) return 0;
    const std::string_view input = bytes.substr(0, first);
    const std::string_view answer =
        bytes.substr(first + kSeparator.size(), second - first - kSeparator.size());
    const std::string_view output = bytes.substr(second + kSeparator.size());

    const fuzz::NamedBytes inputFile(input);
    const fuzz::NamedBytes answerFile(answer);
    const fuzz::NamedBytes outputFile(output);
    const fuzz::Run run = fuzz::runCaptured([&] {
        std::string program = "checker";
        std::string paths[] = {inputFile.path(), outputFile.path(), answerFile.path()};
        char* arguments[] = {program.data(), paths[0].data(), paths[1].data(), paths[2].data(),
                             nullptr};
        return haulCheckerMain(4, arguments);
    });
    const std::string what = " on input " + fuzz::shown(input) + ", answer " + fuzz::shown(answer) +
                             ", output " + fuzz::shown(output) + ": exit " +
                             std::to_string(run.exitCode) + ", " + fuzz::shown(run.output);
    if (!fuzz::isVerdictLine(run.output, run.exitCode))
        fuzz::fail("checker verdict malformed" + what);

    const auto load = fuzz::testOf(input);
    if (!load) {
        if (run.exitCode != fuzz::kCheckerFail || !endsWith(run.output, " (input)\n")) {
            fuzz::fail("checker took a test input the model refuses" + what);
        }
        return 0;
    }
    const int expected = fuzz::expectedExit(*load, answer, output);
    if (run.exitCode != expected) {
        fuzz::fail("checker and the model (exit " + std::to_string(expected) + ") differ" + what);
    }
    if (expected == fuzz::kCheckerFail && !endsWith(run.output, " (answer)\n")) {
        fuzz::fail("checker failed on a good test input without naming the answer" + what);
    }
    const fuzz::Run validator = fuzz::runWithInput(input, fuzz::Source::File, haulValidatorMain);
    if (validator.exitCode != 0 || !validator.output.empty()) {
        fuzz::fail("the checker accepts a test input that our validator refuses" + what +
                   "; validator: " + fuzz::shown(validator.output));
    }
    return 0;
}
