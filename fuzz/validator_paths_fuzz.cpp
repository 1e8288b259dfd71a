// Fuzz target: the validator as a whole, one input through every way the reader reads standard
// input. The same bytes go through a regular file, a pipe and a stream without a descriptor,
// and once more through a validator that holds every token whole (readTokenText, then
// stringToLongLong, the reading an integer is defined by) instead of streaming a long one into
// its verdict. All four must write the same verdict bytes and end with the same exit code: 0
// with nothing written, or 3 with one line "FAIL ... (stdin)". An input with run markers
// (fuzz/in_process.h) is judged once more expanded, so that tokens cross the 64 KiB blocks.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/in_process.h"
#include "reader/in_stream.h"
#include "reader/messages.h"

// Our validator's main, compiled into this target under this name.
int haulValidatorMain();

namespace {

// The task's limits, as the validator reads them.
constexpr std::int32_t kMostUnits = 100000;
constexpr std::int32_t kMostLargePrice = 1000;
constexpr int kExitValid = 0;
constexpr int kExitInvalid = 3;

// readInt as it is defined: the whole token, its conversion, the 32-bit check, the range.
std::int32_t readIntHeld(std::int32_t lowerBound, std::int32_t upperBound) {
    const std::string token = inputStream.readTokenText();
    const std::int64_t value = stringToLongLong(inputStream, token);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        inputStream.finish(Outcome::PresentationError,
                           messages::kExpectedInt32 + token + messages::kFoundSuffix);
    }
    if (lowerBound <= value && value <= upperBound) return static_cast<std::int32_t>(value);
    inputStream.finish(Outcome::PresentationError,
                       messages::kRangeInteger + toText(static_cast<std::int32_t>(value)) +
                           messages::kRangeViolates + toText(lowerBound) +
                           messages::kRangeSeparator + toText(upperBound) + messages::kRangeClose);
}

int heldTokenValidator() {
    registerValidation();
    readIntHeld(1, kMostUnits);
    inputStream.expectSpace();
    const std::int32_t largePrice = readIntHeld(1, kMostLargePrice);
    inputStream.expectSpace();
    readIntHeld(1, largePrice - 1);
    inputStream.expectLineEnd();
    inputStream.expectFileEnd();
    return kExitValid;
}

std::string describe(const fuzz::Run& run) {
    return "exit " + std::to_string(run.exitCode) + ", output " + fuzz::shown(run.output);
}

void judge(std::string_view input) {
    const fuzz::Run first = fuzz::runWithInput(input, fuzz::Source::File, haulValidatorMain);
    const bool wellFormed = (first.exitCode == kExitValid && first.output.empty()) ||
                            (first.exitCode == kExitInvalid &&
                             first.output.rfind("FAIL ", 0) == 0 && first.output.size() >= 10 &&
                             first.output.compare(first.output.size() - 9, 9, " (stdin)\n") == 0);
    if (!wellFormed) fuzz::fail("validator verdict malformed: " + describe(first));
    for (const fuzz::Source source : {fuzz::Source::Pipe, fuzz::Source::MemoryStream}) {
        const fuzz::Run other = fuzz::runWithInput(input, source, haulValidatorMain);
        if (other != first) {
            fuzz::fail(std::string("validator on a file and on a ") + fuzz::nameOf(source) +
                       " differ on " + fuzz::shown(input) + ": " + describe(first) + " against " +
                       describe(other));
        }
    }
    const fuzz::Run held = fuzz::runWithInput(input, fuzz::Source::File, heldTokenValidator);
    if (held != first) {
        fuzz::fail("validator and the held-token reading differ on " + fuzz::shown(input) + ": " +
                   describe(first) + " against " + describe(held));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    judge(input);
    const std::string expanded = fuzz::expandRuns(input);
    if (!expanded.empty()) judge(expanded);
    return 0;
}
