// Fuzz target: the checker on arbitrary team output against every jury answer of the test set.
// The input is the team's output file; the checker judges it against each test and its answer
// (the generated set, TESTSET_DIR or the directory in HAUL_FUZZ_TESTSET) in process. Every
// verdict must be one printable line with the word of its exit code, never FAIL (the jury's
// answers are cheapest), and the exit code must be the plain model's (fuzz/checker_model.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checker_model.h"
#include "fuzz/in_process.h"

// Our checker's main, compiled into this target under this name.
int haulCheckerMain(int argc, char* argv[]);

namespace {

struct JuryCase {
    std::string name;
    std::string inputPath;
    std::string answerPath;
    fuzz::Load load;
    std::string answer;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<JuryCase> loadTestSet() {
    const char* chosen = std::getenv("HAUL_FUZZ_TESTSET");
    const std::filesystem::path directory = chosen != nullptr ? chosen : TESTSET_DIR;
    std::vector<JuryCase> cases;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() != ".in") continue;
        std::filesystem::path answerPath = entry.path();
        answerPath.replace_extension(".ans");
        const auto load = fuzz::testOf(readFile(entry.path()));
        if (!load) fuzz::fail("test set input is no test: " + entry.path().string());
        cases.push_back({entry.path().filename().string(), entry.path().string(),
                         answerPath.string(), *load, readFile(answerPath)});
    }
    if (cases.empty()) {
        fuzz::fail("no test set in " + directory.string() +
                   " (build the release preset, or set HAUL_FUZZ_TESTSET)");
    }
    return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<JuryCase> cases = loadTestSet();
    const std::string output(reinterpret_cast<const char*>(data), size);
    const fuzz::NamedBytes outputFile(output);
    for (const JuryCase& jury : cases) {
        const fuzz::Run run = fuzz::runCaptured([&] {
            std::string program = "checker";
            std::string input = jury.inputPath;
            std::string team = outputFile.path();
            std::string answer = jury.answerPath;
            char* arguments[] = {program.data(), input.data(), team.data(), answer.data(), nullptr};
            return haulCheckerMain(4, arguments);
        });
        const int expected = fuzz::expectedExit(jury.load, jury.answer, output);
        if (!fuzz::isVerdictLine(run.output, run.exitCode) || run.exitCode != expected) {
            fuzz::fail("checker on test " + jury.name + " and output " + fuzz::shown(output) +
                       ": exit " + std::to_string(run.exitCode) + " (the model: " +
                       std::to_string(expected) + "), " + fuzz::shown(run.output));
        }
    }
    return 0;
}
