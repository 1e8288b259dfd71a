// Plan lines and adding them to a plan: the exact line, the comment before it, a test that some
// line already makes, and a load no test may hold.
#include "stress/plan_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "task/haul_stress_inputs.h"
#include "testing/child_process.h"

namespace stress {
namespace {

// This task's inputs: its plan lines and the tests its generator makes.
const StressInputs& haul = task::haulStressInputs();

TEST(PlanLine, IsAGeneratorLineForExactlyTheTest) {
    // The three numbers of the input keep their order n, b, t in the line.
    EXPECT_EQ(planLine(haul, {51, 25, 2}), "gen fixed 51 25 2");
    EXPECT_EQ(planLine(haul, {100000, 1000, 999}), "gen fixed 100000 1000 999");
}

TEST(PlanLine, CommentsHoldNoByteThePlanRefuses) {
    EXPECT_EQ(planComment("Catches x (WA)."), "# Catches x (WA).");
    // The six refused bytes each stand between two letters, so the expected text also shows that
    // one byte gives exactly one space and none is dropped.
    EXPECT_EQ(planComment("a;b[c]d\\e\nf\rg"), "# a b c d e f g");
}

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and an
// unchanged plan.
class PlanFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(directory_.file("manual"));
        // The "\r\n" matters: this file must equal, byte for byte, what the generator makes for
        // {7, 10, 1}, or the manual row below would not be found.
        directory_.write("manual/sample.in", "7 10 1\r\n");
        directory_.write("plan.txt", plan_);
    }
    std::string planPath() const { return directory_.file("plan.txt"); }
    std::string planText() const { return readWholeFile(planPath()); }

    TemporaryDirectory directory_;
    // The positions are part of the tests: the manual line is 2, the fixed one 3, the empty line
    // counts as 4 and the residue line is 5.
    const std::string plan_ =
        "# A plan.\n"
        "manual sample.in\n"
        "gen fixed 5 2 1\n"
        "\n"
        "gen residue above12 50 1 50 10000 15\n";
};

TEST_F(PlanFile, AppendsTheLineAfterAComment) {
    const PlanAdditionResult result = addToPlan(haul, planPath(), {51, 25, 2}, "Catches x (WA).");
    EXPECT_EQ(result.outcome, PlanAddition::Added);
    EXPECT_EQ(result.lineNumber, 8);
    EXPECT_EQ(planText(), plan_ + "\n# Catches x (WA).\ngen fixed 51 25 2\n");
}

TEST_F(PlanFile, EndsAnUnfinishedLastLineFirst) {
    directory_.write("plan.txt", "gen fixed 5 2 1");
    const PlanAdditionResult result = addToPlan(haul, planPath(), {9, 2, 1}, "c");
    EXPECT_EQ(result.lineNumber, 4);
    EXPECT_EQ(planText(), "gen fixed 5 2 1\n\n# c\ngen fixed 9 2 1\n");
}

TEST_F(PlanFile, LeavesThePlanAloneWhenALineMakesTheTestOrItsLoadIsBanned) {
    struct Row {
        const char* name;
        StressInput input;
        PlanAddition outcome;
        int lineNumber;
    };
    const Row rows[] = {
        {"a fixed line", {5, 2, 1}, PlanAddition::AlreadyPresent, 3},
        {"a manual test", {7, 10, 1}, PlanAddition::AlreadyPresent, 2},
        // What "residue above12 50 1 50 10000 15" makes.
        {"a generated line", {8301, 662, 54}, PlanAddition::AlreadyPresent, 5},
        {"a load in the band", {50001, 25, 2}, PlanAddition::InBand, 0},
    };
    // All rows share one plan file, which works because none of them may change it; the text is
    // compared after each row, so a stray addition is reported with the row that made it.
    for (const Row& row : rows) {
        const PlanAdditionResult result = addToPlan(haul, planPath(), row.input, "c");
        EXPECT_EQ(result.outcome, row.outcome) << row.name;
        EXPECT_EQ(result.lineNumber, row.lineNumber) << row.name;
        EXPECT_EQ(planText(), plan_) << row.name;
    }
}

// No fixture is needed, since the error comes from opening the plan, before any line or manual
// file is looked at.
TEST(PlanLine, AMissingPlanIsAnError) {
    EXPECT_THROW(addToPlan(haul, "/nonexistent/plan.txt", {5, 2, 1}, "c"), std::runtime_error);
}

}  // namespace
}  // namespace stress
