// Each solution source compiles alone, as a judge compiles a submission ("-O2 -std=c++17" on
// the one file, here with the warnings on), without a warning, and the program it makes
// answers a test; the two checked programs name their own file and line when the check fails,
// with NDEBUG defined too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "solutions/limit_check_expectations.h"
#include "solutions/solution_process.h"

namespace solutions {
namespace {

// Answers for n = 52, B = 37, T = 3, where the closed forms miss the cheapest pair 0 13.
const std::map<std::string, std::string> answersFor52_37_3 = {
    {"haul_qz_ok", "1 1\n"},          {"haul_qz", "0 13\n"},
    {"haul_brute_swapped", "2 0\n"},  {"haul_scan", "0 13\n"},
    {"haul_scan_floor", "0 13\n"},    {"haul_scan_trunc", "0 13\n"},
    {"haul_greedy_roundup", "1 1\n"}, {"haul_greedy", "1 1\n"},
};

const std::map<std::string, int> limitCheckLines = {{"haul_qz", 15}, {"haul_qz_ok", 20}};

std::string readSource(const std::string& name) {
    std::ifstream file(std::string(SOLUTIONS_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class StandaloneBuildTest : public testing::TestWithParam<std::string> {};

TEST_P(StandaloneBuildTest, CompilesAloneAndAnswers) {
    const std::string program = GetParam();
    const std::string source = program + ".cpp";
    TemporaryDirectory build;
    const std::string text = readSource(source);
    ASSERT_FALSE(text.empty()) << "cannot read " << source;
    build.write(source, text);

    const ProcessEnd compiled =
        runProcess(SOLUTION_COMPILER,
                   {"-O2", "-std=c++17", "-Wall", "-Wextra", source, "-o", program}, build.path());
    ASSERT_EQ(compiled.exitCode, 0) << compiled.errorText;
    EXPECT_EQ(compiled.errorText, "") << "warnings";
    const std::string executable = build.file(program);

    const SolutionRun run = runSolution(executable, "52 37 3\r\n");
    EXPECT_EQ(run.end.exitCode, 0);
    EXPECT_EQ(run.answer, answersFor52_37_3.at(program));

    const auto checked = limitCheckLines.find(program);
    if (checked != limitCheckLines.end()) {
        const SolutionRun outside = runSolution(executable, "0 2 1\r\n");
        expectLimitCheckAbort(outside.end, outside.answer, program, source, checked->second);

        // A build with NDEBUG must keep the check: it guards the judge, not the developer.
        const std::string withoutDebug = program + "_ndebug";
        const ProcessEnd compiledWithoutDebug =
            runProcess(SOLUTION_COMPILER,
                       {"-O2", "-std=c++17", "-DNDEBUG", source, "-o", withoutDebug}, build.path());
        ASSERT_EQ(compiledWithoutDebug.exitCode, 0) << compiledWithoutDebug.errorText;
        const SolutionRun outsideWithoutDebug = runSolution(build.file(withoutDebug), "5 7 7\r\n");
        expectLimitCheckAbort(outsideWithoutDebug.end, outsideWithoutDebug.answer, withoutDebug,
                              source, checked->second);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySolution, StandaloneBuildTest,
                         testing::Values("haul_qz_ok", "haul_qz", "haul_brute_swapped", "haul_scan",
                                         "haul_scan_floor", "haul_scan_trunc",
                                         "haul_greedy_roundup", "haul_greedy"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace solutions
