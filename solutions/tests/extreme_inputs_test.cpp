// The six programs without a limit check on inputs far outside the limits: every run must end
// normally with one well-formed answer line. The values chosen reach every product and sum
// that could overflow 32 bits and every loop bound that could wrap; the sanitizer build turns
// any undefined behaviour into a failed run.
#include <gtest/gtest.h>

#include <string>

#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

const char* const uncheckedPrograms[] = {"haul_brute_swapped",  "haul_scan",
                                         "haul_scan_floor",     "haul_scan_trunc",
                                         "haul_greedy_roundup", "haul_greedy"};

// Loads beyond this cost the exhaustive search up to as many steps as the largest valid load;
// one test below takes that time once, the table keeps to small loads for it.
constexpr long long largestLoadForExhaustiveSearch = 2000;

struct ExtremeRow {
    const char* name;
    long long n, B, T;  // as the test text writes them
};

constexpr long long intMin = -2147483648LL;
constexpr long long intMax = 2147483647LL;

const ExtremeRow extremeRows[] = {
    {"all_zero", 0, 0, 0},
    {"negative_load", -1, 2, 1},
    {"load_minus_seven", -7, 3, 1},
    {"all_smallest", intMin, intMin, intMin},
    {"smallest_load_largest_prices", intMin, intMax, intMax},
    {"smallest_load_mixed_prices", intMin, intMax, intMin},
    {"largest_load_largest_prices", intMax, intMax, intMax},
    {"largest_load_smallest_prices", intMax, intMin, intMin},
    {"largest_load_mixed_prices", intMax, intMin, intMax},
    {"largest_load_multiple_of_4", 2147483644LL, intMax, 1},
    {"load_1000_largest_prices", 1000, intMax, intMax},
    {"load_1000_smallest_prices", 1000, intMin, intMin},
    {"load_1000_mixed_prices", 1000, intMax, intMin},
    {"load_1000_mixed_prices_reversed", 1000, intMin, intMax},
    {"load_49_negative_prices", 49, -5, -7},
    {"load_50_zero_prices", 50, 0, 0},
    {"load_one_past_the_largest", 100001, 2, 1},
    {"large_load_below_largest_prices", 1999999, intMax, intMax - 1},
};

class ExtremeInputTest : public testing::TestWithParam<ExtremeRow> {};

TEST_P(ExtremeInputTest, EveryRunEndsWithOneAnswerLine) {
    const ExtremeRow& row = GetParam();
    const std::string test =
        std::to_string(row.n) + " " + std::to_string(row.B) + " " + std::to_string(row.T) + "\r\n";
    for (const std::string program : uncheckedPrograms) {
        if (program == "haul_brute_swapped" && row.n > largestLoadForExhaustiveSearch) continue;
        SCOPED_TRACE(program + " on " + test);
        const SolutionRun run = runSolution(solutionProgram(program).path, test);
        EXPECT_TRUE(run.end.exited) << "signal " << run.end.signalNumber;
        EXPECT_EQ(run.end.exitCode, 0);
        EXPECT_EQ(run.end.errorText, "");
        ASSERT_TRUE(run.answer.has_value());
        EXPECT_TRUE(parseAnswerLine(*run.answer).has_value()) << *run.answer;
    }
}

INSTANTIATE_TEST_SUITE_P(OutsideTheLimits, ExtremeInputTest, testing::ValuesIn(extremeRows),
                         [](const testing::TestParamInfo<ExtremeRow>& info) {
                             return std::string(info.param.name);
                         });

// The exhaustive search stops its counts at the largest valid load, so the largest 32-bit
// load costs it no more than that (seconds, not centuries) and its counters cannot wrap.
TEST(ExtremeInputTest, ExhaustiveSearchEndsForTheLargestLoad) {
    const SolutionRun run = runSolution(solutionProgram("haul_brute_swapped").path,
                                        "2147483647 2147483647 -2147483648\r\n");
    EXPECT_TRUE(run.end.exited) << "signal " << run.end.signalNumber;
    EXPECT_EQ(run.end.exitCode, 0);
    EXPECT_EQ(run.end.errorText, "");
    ASSERT_TRUE(run.answer.has_value());
    EXPECT_TRUE(parseAnswerLine(*run.answer).has_value()) << *run.answer;
}

// Numbers too long for 32 bits are still read as numbers by "%d"; what they become is the
// runtime's affair, but the run must end like any other.
TEST(ExtremeInputTest, NumbersBeyondThirtyTwoBitsEndNormally) {
    const std::string test = "99999999999999999999 -99999999999999999999 4294967301\r\n";
    for (const std::string program : uncheckedPrograms) {
        SCOPED_TRACE(program);
        const SolutionRun run = runSolution(solutionProgram(program).path, test);
        EXPECT_TRUE(run.end.exited) << "signal " << run.end.signalNumber;
        EXPECT_EQ(run.end.exitCode, 0);
        ASSERT_TRUE(run.answer.has_value());
        EXPECT_TRUE(parseAnswerLine(*run.answer).has_value()) << *run.answer;
    }
}

}  // namespace
}  // namespace solutions
