// Every wrong solution prints a dearer pair than the answer on at least one test of the set.
// The fast ones are run on the tests; the exhaustive one with swapped prices is priced from
// the pair it is known to print, ceil(n / 50) large carriers and no small one, since running
// it on the large tests takes minutes.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/child_process.h"
#include "testset/test_support.h"

namespace haul_testset {
namespace {

struct BuiltSolution {
    const char* name;
    const char* path;
};

const BuiltSolution builtWrongSolutions[] = {
#include "wrong_solution_paths.inc"
    {nullptr, nullptr},
};

struct Pair {
    long long large = -1;
    long long small = -1;
};

long long priceOf(const Pair& pair, const TaskValues& values) {
    return pair.large * values.largePrice + pair.small * values.smallPrice;
}

bool isDearer(const Pair& pair, const TaskValues& values) {
    return 50 * pair.large + 4 * pair.small < values.load ||
           priceOf(pair, values) > leastPrice(values);
}

constexpr long long smallLoad = 200;

// Solutions read haul.in and write haul.out in the directory they run in.
Pair runOn(const BuiltSolution& solution, const TemporaryDirectory& work,
           const GeneratedTest& test) {
    work.write("haul.in", test.input);
    ChildOptions options;
    options.workingDirectory = work.path();
    const ChildResult run = runChild(solution.path, {}, "", options);
    EXPECT_EQ(run.exitCode, 0) << solution.name << " on " << test.name;
    std::istringstream out(readWholeFile(work.file("haul.out")));
    Pair printed;
    out >> printed.large >> printed.small;
    return printed;
}

const BuiltSolution* findBuilt(const std::string& name) {
    for (const BuiltSolution* solution = builtWrongSolutions; solution->name != nullptr;
         ++solution) {
        if (solution->name == name) return solution;
    }
    return nullptr;
}

TEST(WrongSolutions, EachFailsOnSomeTest) {
    const std::vector<GeneratedTest> tests = loadGeneratedTests(TESTSET_DIR);
    ASSERT_FALSE(tests.empty()) << "no test set in " << TESTSET_DIR;
    const char* expected[] = {"haul_qz_ok",          "haul_scan_floor",  "haul_scan_trunc",
                              "haul_greedy_roundup", "haul_greedy",      "haul_ends",
                              "haul_scan_capped",    "haul_split_at12", "haul_scan_large_floor",
                              "haul_scan_plus_one"};
    for (const char* name : expected) {
        const BuiltSolution* solution = findBuilt(name);
        ASSERT_NE(solution, nullptr) << name << " is not built";

        TemporaryDirectory work;
        std::string caughtBy;
        for (const GeneratedTest& test : tests) {
            if (isDearer(runOn(*solution, work, test), parseTaskValues(test.input))) {
                caughtBy = test.name;
                break;
            }
        }
        EXPECT_FALSE(caughtBy.empty()) << "no test catches " << name;
    }
}

TEST(WrongSolutions, SwappedPricesSearchFailsOnSomeTest) {
    const BuiltSolution* swapped = findBuilt("haul_brute_swapped");
    ASSERT_NE(swapped, nullptr) << "haul_brute_swapped is not built";
    TemporaryDirectory work;
    bool caught = false;
    for (const GeneratedTest& test : loadGeneratedTests(TESTSET_DIR)) {
        const TaskValues values = parseTaskValues(test.input);
        const Pair printed{(values.load + 49) / 50, 0};
        // The known pair is checked against the program where its (n + 1)^2 steps are few.
        if (values.load <= smallLoad) {
            const Pair ran = runOn(*swapped, work, test);
            EXPECT_EQ(ran.large, printed.large) << test.name;
            EXPECT_EQ(ran.small, printed.small) << test.name;
        }
        caught = caught || isDearer(printed, values);
    }
    EXPECT_TRUE(caught) << "no test catches haul_brute_swapped";
}

}  // namespace
}  // namespace haul_testset
