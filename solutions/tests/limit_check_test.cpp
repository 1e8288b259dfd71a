// The limit check of haul_qz and haul_qz_ok: inputs outside the task's limits abort with the
// runtime's report and leave "haul.out" empty; inputs on the limits run normally.
#include <gtest/gtest.h>

#include <string>

#include "solutions/tests/limit_check_expectations.h"
#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

struct CheckedProgram {
    const char* name;
    const char* sourceFile;
    int line;
};

const CheckedProgram checkedPrograms[] = {
    {"haul_qz", "haul_qz.cpp", 15},
    {"haul_qz_ok", "haul_qz_ok.cpp", 20},
};

struct OutsideRow {
    const char* name;
    const char* test;
};

const OutsideRow outsideRows[] = {
    {"load zero", "0 2 1\r\n"},
    {"load one past the largest", "100001 2 1\r\n"},
    {"negative load", "-1 2 1\r\n"},
    {"smallest 32-bit load", "-2147483648 2 1\r\n"},
    {"largest 32-bit load", "2147483647 2 1\r\n"},
    {"small price zero", "5 2 0\r\n"},
    {"negative small price", "5 2 -1\r\n"},
    {"small price equal to large price", "5 7 7\r\n"},
    {"small price above large price", "5 2 3\r\n"},
    {"large price one past the largest", "5 1001 3\r\n"},
    {"largest 32-bit prices", "5 2147483647 2147483647\r\n"},
    {"smallest 32-bit prices", "5 -2147483648 -2147483648\r\n"},
};

TEST(LimitCheckTest, OutsideTheLimitsAbortsWithReportAndEmptyAnswer) {
    for (const CheckedProgram& program : checkedPrograms) {
        for (const OutsideRow& row : outsideRows) {
            SCOPED_TRACE(std::string(program.name) + ", " + row.name);
            const SolutionRun run = runSolution(solutionProgram(program.name).path, row.test);
            expectLimitCheckAbort(run.end, run.answer, program.name, program.sourceFile,
                                  program.line);
        }
    }
}

struct OnLimitRow {
    const char* name;
    const char* test;
    const char* expectedQz;  // nullptr: not run
    const char* expectedQzOk;
};

const OnLimitRow onLimitRows[] = {
    {"smallest load and prices", "1 2 1\r\n", "0 1\n", "0 1\n"},
    {"largest prices, small price one below", "5 1000 999\r\n", "1 0\n", "1 0\n"},
    {"largest prices, load 1000", "1000 1000 999\r\n", "20 0\n", "20 0\n"},
    // The exhaustive search's dearest pair, n large and n small carriers at the largest prices,
    // costs 199,900,000: still 32 bits, which the sanitizer build proves once, in 10^10 steps.
    {"largest load", "100000 1000 999\r\n", "2000 0\n", "2000 0\n"},
};

TEST(LimitCheckTest, OnTheLimitsRunsNormally) {
    for (const OnLimitRow& row : onLimitRows) {
        for (const auto& [program, expected] :
             {std::pair{"haul_qz", row.expectedQz}, std::pair{"haul_qz_ok", row.expectedQzOk}}) {
            if (expected == nullptr) continue;
            SCOPED_TRACE(std::string(program) + ", " + row.name);
            const SolutionRun run = runSolution(solutionProgram(program).path, row.test);
            EXPECT_TRUE(run.end.exited);
            EXPECT_EQ(run.end.exitCode, 0);
            EXPECT_EQ(run.end.errorText, "");
            EXPECT_EQ(run.answer, std::string(expected));
        }
    }
}

}  // namespace
}  // namespace solutions
