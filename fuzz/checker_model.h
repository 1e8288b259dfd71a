// A plain model of the checker's judgement, written apart from the checker, for the checker's
// fuzz targets: which exit code a test input, a jury answer and a team output must get.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// The checker's exit codes.
constexpr int kCheckerOk = 0;
constexpr int kCheckerWrongAnswer = 1;
constexpr int kCheckerPresentationError = 2;
constexpr int kCheckerFail = 3;

struct Load {
    std::int64_t units;
    std::int64_t largePrice;
    std::int64_t smallPrice;
};

struct Counts {
    std::int64_t large;
    std::int64_t small;
};

// The test, when the bytes are exactly one test: "n B T" with single spaces, canonical values
// within the task's limits, CR LF and nothing after it.
std::optional<Load> testOf(std::string_view bytes);

// The two counts of an answer line: blanks (9, 10, 13, 32) around and between two canonical
// 32-bit integers and nothing else; none when the line is malformed.
std::optional<Counts> countsOf(std::string_view bytes);

std::int64_t leastPrice(const Load& load);

// What the checker must exit with: a malformed or not cheapest answer is the jury's fault, a
// malformed output a presentation error, then the pair is judged.
int expectedExit(const Load& load, std::string_view answer, std::string_view output);

}  // namespace fuzz

namespace fuzz {

// Whether the checker's standard output is one verdict line of the word its exit code stands
// for, printable ASCII up to its line end.
bool isVerdictLine(const std::string& output, int exitCode);

}  // namespace fuzz
