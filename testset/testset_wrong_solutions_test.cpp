// Every solution declared to get WA prints a dearer pair than the answer (or one that does not
// cover the load) on at least two tests of the set: a slip that one test alone catches is
// caught by luck, and the next contestant's variant of it slips through. The solutions come from
// submissions.yaml, so a new wrong solution is checked as soon as it is declared. A solution
// permitted TLE (an exhaustive search) is run only on the tests up to n = 10000, which it finishes
// in well under a second; beyond them it would take minutes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "package/declarations.h"
#include "testing/child_process.h"
#include "testset/test_support.h"

namespace haul_testset {
namespace {

namespace fs = std::filesystem;

struct Pair {
    long long large = -1;
    long long small = -1;
};

bool isDearer(const Pair& pair, const TaskValues& values) {
    return 50 * pair.large + 4 * pair.small < values.load ||
           pair.large * values.largePrice + pair.small * values.smallPrice > leastPrice(values);
}

constexpr long long largestLoadForSlowSolutions = 10000;

// Solutions read haul.in and write haul.out in the directory they run in; a Python solution
// is its NAME.py, run by python3. A run that does not end normally prints no pair: a judge
// rejects it too.
std::optional<Pair> runOn(const std::string& name, const TemporaryDirectory& work,
                          const GeneratedTest& test) {
    const fs::path program = fs::path(SOLUTIONS_DIR) / name;
    work.write("haul.in", test.input);
    ChildOptions options;
    options.workingDirectory = work.path();
    const ChildResult run =
        fs::exists(program) ? runChild(program.string(), {}, "", options)
                            : runChild("/usr/bin/python3", {program.string() + ".py"}, "", options);
    if (run.exitCode != 0) return std::nullopt;
    std::istringstream out(readWholeFile(work.file("haul.out")));
    Pair printed;
    out >> printed.large >> printed.small;
    return printed;
}

// The declarations that require WA, one test each, so that ctest runs them side by side. An
// unreadable submissions.yaml gives none here; SomeAreDeclared names its fault.
std::vector<package::SolutionDeclaration> wrongSolutions() {
    std::vector<package::SolutionDeclaration> wrong;
    try {
        for (const package::SolutionDeclaration& declaration :
             package::loadSubmissions(SUBMISSIONS_PATH)) {
            if (declaration.required.count(package::Verdict::WrongAnswer) > 0)
                wrong.push_back(declaration);
        }
    } catch (const std::exception&) {
    }
    return wrong;
}

class WrongSolution : public testing::TestWithParam<package::SolutionDeclaration> {};

constexpr std::size_t testsThatMustCatch = 3;

TEST_P(WrongSolution, IsCaughtByThreeTestsAtLeast) {
    const package::SolutionDeclaration& declaration = GetParam();
    const std::vector<GeneratedTest> tests = loadGeneratedTests(TESTSET_DIR);
    ASSERT_FALSE(tests.empty()) << "no test set in " << TESTSET_DIR;
    const bool slow = declaration.permitted.count(package::Verdict::TimeLimit) > 0;
    TemporaryDirectory work;
    std::vector<std::string> caughtBy;
    for (const GeneratedTest& test : tests) {
        const TaskValues values = parseTaskValues(test.input);
        if (slow && values.load > largestLoadForSlowSolutions) continue;
        const std::optional<Pair> printed = runOn(declaration.name, work, test);
        if (!printed || isDearer(*printed, values)) caughtBy.push_back(test.name);
        if (caughtBy.size() == testsThatMustCatch) break;
    }
    EXPECT_EQ(caughtBy.size(), testsThatMustCatch)
        << declaration.name << " is caught by " << caughtBy.size() << " test"
        << (caughtBy.size() == 1 ? " only: " + caughtBy[0] : "s");
}

INSTANTIATE_TEST_SUITE_P(Declared, WrongSolution, testing::ValuesIn(wrongSolutions()),
                         [](const testing::TestParamInfo<package::SolutionDeclaration>& info) {
                             return info.param.name;
                         });

TEST(WrongSolutions, SomeAreDeclared) {
    EXPECT_NO_THROW(package::loadSubmissions(SUBMISSIONS_PATH));
    EXPECT_FALSE(wrongSolutions().empty())
        << "no solution in " << SUBMISSIONS_PATH << " is declared to get WA";
}

}  // namespace
}  // namespace haul_testset
