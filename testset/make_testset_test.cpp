// The rule that builds the test set from a plan, run on small plans of our own with the real
// generator and answer program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the CMake script that builds a test set as a child process and inspects the files it
// leaves. runPlan writes a plan into the test's scratch directory and returns the child's result
// with the output path, from which readOutput fetches single files. The scratch directory must
// outlive the PlanRun, which holds only a path to the output.
struct PlanRun {
    ChildResult run;
    fs::path outputDirectory;
};

// CMake wraps its error messages over several lines.
std::string withSingleSpaces(const std::string& text) {
    // A run of blanks becomes one space and leading blanks vanish, so a message broken over two
    // indented lines can be found as one text.
    std::string result;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank) {
            result += c;
        } else if (!result.empty() && result.back() != ' ') {
            result += ' ';
        }
    }
    return result;
}

// The output directory is the same for each call with one scratch directory, so a second plan
// meets the files of the first.
PlanRun runPlan(const TemporaryDirectory& scratch, const std::string& plan) {
    scratch.write("plan.txt", plan);
    const fs::path output = scratch.file("out");
    ChildOptions options;
    options.workingDirectory = scratch.path();
    // The definitions stand before -P because CMake requires them ahead of the script.
    const ChildResult run =
        runChild(CMAKE_COMMAND,
                 {"-DPLAN=" + scratch.file("plan.txt"), "-DMANUAL_DIR=" + scratch.path(),
                  "-DGENERATOR=" GENERATOR_PATH, "-DSOLVER=" SOLVER_PATH,
                  "-DOUTPUT_DIR=" + output.string(), "-P", MAKE_TESTSET_SCRIPT},
                 "", options);
    return {run, output};
}

std::string readOutput(const PlanRun& made, const std::string& name) {
    return readWholeFile((made.outputDirectory / name).string());
}

TEST(MakeTestset, NumbersThePlanLinesThatMakeTests) {
    TemporaryDirectory scratch;
    scratch.write("hand.in", "5 10 5\r\n");
    const PlanRun made = runPlan(
        scratch, "# a comment\n\nmanual hand.in\n  \t\ngen fixed 1 2 1\n#gen fixed 2 3 1\n");
    // Numbers count tests, not plan lines: the manual line is the plan's third and becomes 001,
    // the gen line is its fifth and becomes 002.
    ASSERT_EQ(made.run.exitCode, 0) << made.run.errors;
    EXPECT_EQ(readOutput(made, "manifest.tsv"), "001\tmanual hand.in\n002\tgen fixed 1 2 1\n");
    EXPECT_EQ(readOutput(made, "001.in"), "5 10 5\r\n");
    // One large carrier at 10 and two small ones at 5 cost the same here; the expected answer is
    // the one with the large carrier.
    EXPECT_EQ(readOutput(made, "001.ans"), "1 0\n");
    EXPECT_EQ(readOutput(made, "002.in"), "1 2 1\r\n");
    EXPECT_EQ(readOutput(made, "002.ans"), "0 1\n");
    EXPECT_FALSE(fs::exists(made.outputDirectory / "003.in"));
    EXPECT_FALSE(fs::exists(made.outputDirectory / "answer_work"));
}

TEST(MakeTestset, AShorterPlanLeavesNoOldTests) {
    TemporaryDirectory scratch;
    // The first run must succeed, or the files 002 and 003 might never have existed and their
    // absence below would prove nothing.
    ASSERT_EQ(runPlan(scratch, "gen fixed 1 2 1\ngen fixed 2 3 1\ngen fixed 3 4 1\n").run.exitCode,
              0);
    const PlanRun made = runPlan(scratch, "gen fixed 4 5 1\n");
    ASSERT_EQ(made.run.exitCode, 0) << made.run.errors;
    EXPECT_EQ(readOutput(made, "manifest.tsv"), "001\tgen fixed 4 5 1\n");
    for (const char* file : {"002.in", "002.ans", "003.in", "003.ans"}) {
        EXPECT_FALSE(fs::exists(made.outputDirectory / file)) << file;
    }
}

TEST(MakeTestset, ABadPlanFailsWithItsLineAndLeavesNoManifest) {
    struct Row {
        const char* name;
        std::string plan;
        std::string message;  // a part of standard error
    };
    const Row rows[] = {
        {"unknown kind", "gen fixed 1 2 1\nmake 1 2 1\n",
         "plan.txt:2: a line starts with manual, gen or #"},
        {"missing manual test", "manual absent.in\n", "plan.txt:1: no file "},
        {"manual with two files", "manual a.in b.in\n", "plan.txt:1: manual takes one file name"},
        {"generator refuses", "\n# limits\ngen fixed 5 10 10\n",
         "plan.txt:3: generator: T is 10, outside [1, 9]"},
        {"list separator", "gen fixed 1 2 1 ; gen fixed 2 3 1\n", "holds one of the bytes"},
        {"list brackets", "gen fixed 1 [2] 1\n", "holds one of the bytes"},
    };
    for (const Row& row : rows) {
        // A fresh directory for each row keeps one row's files from deciding the manifest check of
        // another.
        TemporaryDirectory scratch;
        const PlanRun made = runPlan(scratch, row.plan);
        EXPECT_NE(made.run.exitCode, 0) << row.name;
        EXPECT_NE(withSingleSpaces(made.run.errors).find(row.message), std::string::npos)
            << row.name << ": " << made.run.errors;
        EXPECT_FALSE(fs::exists(made.outputDirectory / "manifest.tsv")) << row.name;
    }
}

}  // namespace
