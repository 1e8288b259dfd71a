// The answer line of every solution program on the task's reference cases: valid tests, each
// given as the validator wants it ("n B T" and CR LF), and the exact line each program prints.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

// Marks a cell for which no line is given. It is told apart by pointer, so the program is not run
// at all for that row, and an empty string would not have the same effect.
constexpr const char* unstated = nullptr;

// The columns of a row, in the order of allSolutionPrograms().
constexpr std::array<const char*, 8> programColumns = {
    "haul_qz_ok",      "haul_qz",         "haul_brute_swapped",  "haul_scan",
    "haul_scan_floor", "haul_scan_trunc", "haul_greedy_roundup", "haul_greedy"};

// One test case for all programs. The expected cells are matched to programColumns by position
// alone, so both must change together; a row with too few cells ends in null pointers, which count
// as unstated and are skipped without a failure.
struct AnswerRow {
    const char* name;
    int n, B, T;
    std::array<const char*, 8> expected;  // the printed line without its line end
};

// The exhaustive searches take (n + 1)^2 steps; beyond this load their cells are skipped to keep
// the suite fast (limit_check_test.cpp runs haul_qz once at the largest load).
constexpr int largestLoadForExhaustiveSearch = 1000;

// clang-format off
const AnswerRow answerRows[] = {
    // name              n       B     T      qz_ok      qz        brute     scan       floor       trunc       roundup    greedy
    {"n1_B2_T1",         1,      2,    1,    {"0 1",     "0 1",    "1 0",    "0 1",     "0 1",      "0 1",      "0 1",     "0 1"}},
    {"n2_B3_T1",         2,      3,    1,    {"0 1",     "0 1",    "1 0",    "0 1",     "0 2",      "0 2",      "0 1",     "0 1"}},
    {"n3_B1000_T999",    3,      1000, 999,  {unstated,  unstated, unstated, "0 1",     "1 0",      "1 0",      unstated,  unstated}},
    {"n4_B5_T1",         4,      5,    1,    {unstated,  unstated, unstated, "0 1",     "0 1",      "0 1",      unstated,  unstated}},
    {"n5_B2_T1",         5,      2,    1,    {"0 2",     "1 0",    "1 0",    "1 0",     "1 0",      "1 0",      "0 2",     "0 2"}},
    {"n5_B6_T1",         5,      6,    1,    {"0 2",     "0 2",    "1 0",    "0 2",     "0 5",      "0 5",      "0 2",     "0 2"}},
    {"n9_B2_T1",         9,      2,    1,    {"1 0",     unstated, unstated, unstated,  unstated,   unstated,   "1 0",     "0 3"}},
    {"n49_B2_T1",        49,     2,    1,    {"1 0",     "1 0",    "1 0",    "1 0",     "1 0",      "1 0",      "1 0",     "0 13"}},
    {"n49_B13_T1",       49,     13,   1,    {"0 13",    "1 0",    "1 0",    "1 0",     "1 0",      "1 0",      "0 13",    "0 13"}},
    {"n49_B38_T3",       49,     38,   3,    {"1 0",     unstated, unstated, unstated,  unstated,   unstated,   "0 13",    "0 13"}},
    {"n49_B51_T4",       49,     51,   4,    {"1 0",     "1 0",    "1 0",    "1 0",     "1 0",      "1 0",      "0 13",    "0 13"}},
    {"n50_B3_T1",        50,     3,    1,    {"1 0",     unstated, unstated, unstated,  unstated,   unstated,   "1 0",     "1 0"}},
    {"n52_B25_T2",       52,     25,   2,    {"1 1",     unstated, unstated, unstated,  unstated,   unstated,   unstated,  unstated}},
    {"n52_B26_T2",       52,     26,   2,    {"0 13",    unstated, unstated, unstated,  unstated,   unstated,   unstated,  unstated}},
    {"n52_B37_T3",       52,     37,   3,    {"1 1",     "0 13",   "2 0",    "0 13",    "0 13",     "0 13",     "1 1",     "1 1"}},
    {"n96_B1000_T80",    96,     1000, 80,   {"1 12",    "0 24",   "2 0",    unstated,  unstated,   unstated,   unstated,  unstated}},
    {"n101_B1000_T1",    101,    1000, 1,    {"0 26",    "0 26",   "3 0",    "0 26",    "0 101",    "0 101",    "0 26",    "0 26"}},
    {"n83977_B221_T7",   83977,  221,  7,    {unstated,  unstated, unstated, "0 20995", "1 20982",  "1 20982",  unstated,  unstated}},
    {"n99999_B37_T3",    99999,  37,   3,    {"2000 0",  "2000 0", "2000 0", "2000 0",  "2000 0",   "2000 0",   "2000 0",  "1999 13"}},
    {"n99999_B1000_T1",  99999,  1000, 1,    {unstated,  unstated, unstated, "0 25000", "1 24988",  "1 24988",  unstated,  unstated}},
    {"n100000_B1000_T1", 100000, 1000, 1,    {"0 25000", "0 25000","2000 0", "0 25000", "0 25000",  "0 25000",  "0 25000", "0 25000"}},
    {"n100000_B1000_T999", 100000, 1000, 999, {"2000 0", unstated, unstated, unstated,  unstated,   unstated,   "2000 0",  "2000 0"}},
};
// clang-format on

bool isExhaustiveSearch(const std::string& program) {
    // Matches by name, so another program with a quadratic search has to be added here or it will
    // run on the largest loads too.
    return program == "haul_qz" || program == "haul_brute_swapped";
}

// Each row becomes a test of its own, while the programs share that test.
class AnswerTest : public testing::TestWithParam<AnswerRow> {};

// The table pins what each program prints, not the cheapest pair. For n = 52, B = 37, T = 3,
// haul_qz_ok sees 4 * 37 = 148 <= 50 * 3 = 150, fills with large carriers and prints "1 1" at
// price 40, while haul_qz finds "0 13" at 39. Equal prices can differ as well: for n = 5, B = 2, T
// = 1 they print "0 2" and "1 0", both at price 2.
TEST_P(AnswerTest, EveryProgramPrintsItsLine) {
    const AnswerRow& row = GetParam();
    const std::string test =
        std::to_string(row.n) + " " + std::to_string(row.B) + " " + std::to_string(row.T) + "\r\n";
    for (std::size_t column = 0; column < programColumns.size(); ++column) {
        const std::string program = programColumns[column];
        // Must come before the comparison below, because building a std::string from a null
        // pointer is undefined.
        if (row.expected[column] == unstated) continue;
        // At n = 1000 a search takes 1001^2, about a million steps; at n = 99999 it would take
        // 10^10. The lines stated for these programs in the rows n99999_B37_T3 and
        // n100000_B1000_T1 are therefore not checked here.
        if (isExhaustiveSearch(program) && row.n > largestLoadForExhaustiveSearch) continue;
        // The programs share one test, so a failure needs the program and row named with it.
        SCOPED_TRACE(program + " on " + row.name);
        const SolutionRun run = runSolution(solutionProgram(program).path, test);
        // EXPECT rather than ASSERT lets the remaining programs run after a mismatch. A process
        // killed by a signal fails here and also on the exit code, which then stays -1.
        EXPECT_TRUE(run.end.exited);
        EXPECT_EQ(run.end.exitCode, 0);
        EXPECT_EQ(run.end.errorText, "");
        // Compares the exact bytes, line end included. If "haul.out" is missing, the optional is
        // empty and unequal to any string, so that fails too.
        EXPECT_EQ(run.answer, std::string(row.expected[column]) + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceCases, AnswerTest, testing::ValuesIn(answerRows),
                         [](const testing::TestParamInfo<AnswerRow>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, which limits what a row may be called.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace solutions
