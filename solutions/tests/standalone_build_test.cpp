// Each C++ solution that submissions.yaml declares compiles alone, as a judge compiles a
// submission ("-O2 -std=c++17" on the one file, here with the warnings on), without a warning,
// and the program it makes answers a test (with a cheapest pair, when it is declared correct);
// the two checked programs name their own file and line when the check fails, with NDEBUG
// defined too. Every source of the folder is declared, and every declaration has its source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "package/solution_sources.h"
#include "solutions/tests/limit_check_expectations.h"
#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

// n = 52, B = 37, T = 3, where the closed forms miss the cheapest pair 0 13 (price 39).
const char testFor52_37_3[] = "52 37 3\r\n";
constexpr long long leastPriceFor52_37_3 = 39;

const std::map<std::string, int> limitCheckLines = {{"haul_qz", 15}, {"haul_qz_ok", 20}};

std::string readSource(const std::string& name) {
    std::ifstream file(std::string(SOLUTIONS_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Declarations, EverySourceIsDeclaredAndEveryDeclarationHasItsSource) {
    ASSERT_EQ(declarationError(), "");
    const std::string folder = SOLUTIONS_SOURCE_DIR;
    EXPECT_EQ(
        package::unmatchedSources(folder, package::loadSubmissions(folder + "/submissions.yaml"),
                                  folder + "/submissions.yaml"),
        std::vector<std::string>{});
    EXPECT_FALSE(declaredCorrectCppSolutions().empty());
}

class StandaloneBuildTest : public testing::TestWithParam<DeclaredSolution> {};

TEST_P(StandaloneBuildTest, CompilesAloneAndAnswers) {
    const std::string program = GetParam().program.name;
    const std::string source = GetParam().sourceFile;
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

    const SolutionRun run = runSolution(executable, testFor52_37_3);
    EXPECT_EQ(run.end.exitCode, 0);
    const std::optional<CarrierPair> pair = parseAnswerLine(run.answer.value_or(""));
    ASSERT_TRUE(pair.has_value()) << "no answer line: " << run.answer.value_or("(no haul.out)");
    if (GetParam().declaredCorrect) {
        EXPECT_EQ(37 * pair->large + 3 * pair->small, leastPriceFor52_37_3)
            << "declared correct, but " << *run.answer << " is not a cheapest pair";
        EXPECT_GE(50 * pair->large + 4 * pair->small, 52) << *run.answer;
    }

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

// Test names allow letters, digits and '_' only; a solution name may hold '-' and '.'.
std::string testName(const testing::TestParamInfo<DeclaredSolution>& info) {
    std::string name = info.param.program.name;
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryDeclaredCppSolution, StandaloneBuildTest,
                         testing::ValuesIn(declaredCppSolutions()), testName);

}  // namespace
}  // namespace solutions
