// The generated test set: it follows the plan, every test holds exactly the bytes of a valid
// test, no two are equal, every answer is a cheapest pair, the loads keep every load rule
// (structures, bounds and remainders reached, none in the machine-dependent band), and the
// statement's samples are its first tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "generator/cover_search.h"
#include "package/declarations.h"
#include "task/load_rules.h"
#include "task/statement_samples.h"
#include "task/case_set_rules.h"
#include "testset/test_support.h"

namespace haul_testset {
namespace {

namespace fs = std::filesystem;

class GeneratedTestSet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { tests_ = loadGeneratedTests(TESTSET_DIR); }
    static std::vector<GeneratedTest> tests_;

    void SetUp() override { ASSERT_FALSE(tests_.empty()) << "no test set in " << TESTSET_DIR; }
};
std::vector<GeneratedTest> GeneratedTestSet::tests_;

// The rules about the bytes are the task's, which the runner checks too.
using task::answerFault;
using task::holdsOnlyAValidTest;
using task::loadOf;

TEST_F(GeneratedTestSet, FollowsThePlanLineByLine) {
    std::ifstream plan(PLAN_PATH);
    std::vector<std::string> testLines;
    for (std::string line; std::getline(plan, line);) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        testLines.push_back(line);
    }
    ASSERT_EQ(tests_.size(), testLines.size());
    std::set<std::string> expectedFiles = {"manifest.tsv"};
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        std::string name = std::to_string(i + 1);
        name.insert(0, 3 - std::min<std::size_t>(3, name.size()), '0');
        EXPECT_EQ(tests_[i].name, name);
        EXPECT_EQ(tests_[i].planLine, testLines[i]) << name;
        expectedFiles.insert(name + ".in");
        expectedFiles.insert(name + ".ans");
    }
    std::set<std::string> foundFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(TESTSET_DIR)) {
        const std::string file = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        const bool numbered = !file.empty() && std::isdigit(static_cast<unsigned char>(file[0]));
        const bool looksGenerated =
            file == "manifest.tsv" || (numbered && (extension == ".in" || extension == ".ans"));
        if (looksGenerated) foundFiles.insert(file);
    }
    EXPECT_EQ(foundFiles, expectedFiles);
}

TEST_F(GeneratedTestSet, EveryTestHoldsOnlyTheBytesOfAValidTest) {
    for (const GeneratedTest& test : tests_) {
        EXPECT_TRUE(holdsOnlyAValidTest(test.input)) << test.name << ": " << test.planLine;
    }
}

TEST_F(GeneratedTestSet, NoTwoTestsAreEqual) {
    std::vector<std::string> inputs;
    for (const GeneratedTest& test : tests_) inputs.push_back(test.input);
    const std::vector<std::optional<std::size_t>> repeats = package::repeatedTests(inputs);
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        EXPECT_FALSE(repeats[i].has_value())
            << tests_[i].name << " repeats " << tests_[*repeats[i]].name;
    }
}

TEST_F(GeneratedTestSet, EveryAnswerIsACheapestPair) {
    for (const GeneratedTest& test : tests_) {
        const std::optional<load_rules::Load> load = loadOf(test.input);
        ASSERT_TRUE(load.has_value()) << test.name << ": not a valid test";
        EXPECT_EQ(answerFault(*load, test.answer).value_or(""), "") << test.name;
    }
}

// The structures of the answer, the bounds and the remainders that the set must reach, and the
// loads it may not hold, are the load rules that the runner checks as well; each break is named.
TEST_F(GeneratedTestSet, KeepsEveryLoadRule) {
    std::vector<load_rules::Load> loads;
    for (const GeneratedTest& test : tests_) {
        const TaskValues v = parseTaskValues(test.input);
        loads.push_back({v.load, v.largePrice, v.smallPrice});
    }
    for (const std::string& ruleBreak : load_rules::ruleBreaks(loads)) ADD_FAILURE() << ruleBreak;
}

// A large test costs the two searches over both counts the whole time limit, so every cell that
// a small load of the cover search reaches is reached by a small test, and every large test
// reaches a cell that no small load of the search reaches.
TEST_F(GeneratedTestSet, ReachesEachCellAtTheCheapestCostFound) {
    std::set<std::string> bySmallLoads;
    for (const load_rules::Load& load : haul_generator::candidatePool()) {
        if (haul_generator::costOf(load) != haul_generator::LoadCost::Small) continue;
        for (std::string& cell : load_rules::coverageOf(load)) bySmallLoads.insert(std::move(cell));
    }
    std::set<std::string> bySmallTests;
    std::vector<std::pair<std::string, std::vector<std::string>>> largeTests;
    for (const GeneratedTest& test : tests_) {
        const TaskValues v = parseTaskValues(test.input);
        const load_rules::Load load{v.load, v.largePrice, v.smallPrice};
        std::vector<std::string> cells = load_rules::coverageOf(load);
        if (haul_generator::costOf(load) == haul_generator::LoadCost::Small) {
            bySmallTests.insert(cells.begin(), cells.end());
        } else {
            largeTests.emplace_back(test.name + " (" + test.planLine + ")", std::move(cells));
        }
    }
    for (const std::string& cell : bySmallLoads) {
        const auto& required = load_rules::requiredCoverage();
        if (std::find(required.begin(), required.end(), cell) == required.end()) continue;
        EXPECT_EQ(bySmallTests.count(cell), 1u) << "a small load reaches " << cell
                                                << ", but only large tests do";
    }
    for (const auto& [test, cells] : largeTests) {
        const bool needed = std::any_of(cells.begin(), cells.end(), [&](const std::string& cell) {
            return bySmallLoads.count(cell) == 0;
        });
        EXPECT_TRUE(needed) << "test " << test << " reaches only cells that small loads reach";
    }
}

// The fenced blocks after "## Samples" alternate: a sample's input, then its output.
std::vector<std::string> statementSampleBlocks() {
    std::ifstream statement(STATEMENT_PATH, std::ios::binary);
    std::ostringstream text;
    text << statement.rdbuf();
    return task::statementSampleBlocks(text.str());
}

TEST_F(GeneratedTestSet, StatementSamplesAreTheFirstTests) {
    const std::vector<std::string> blocks = statementSampleBlocks();
    ASSERT_EQ(blocks.size(), 4u) << "two samples, each an input and an output block";
    ASSERT_GE(tests_.size(), 2u);
    for (std::size_t sample = 0; sample < 2; ++sample) {
        std::string input = blocks[2 * sample];
        input.insert(input.size() - 1, "\r");  // the test's line end is CR LF
        EXPECT_EQ(input, tests_[sample].input) << "sample " << sample + 1;
        EXPECT_EQ(blocks[2 * sample + 1], tests_[sample].answer) << "sample " << sample + 1;
    }
}

}  // namespace
}  // namespace haul_testset
