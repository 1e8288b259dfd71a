// `runner stress` end to end: the real runner on the package's own build, with budgets small
// enough to take a moment. Every line of the report but the last (the measured rate) is
// compared whole; the seed and the run budget make them the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "testing/child_process.h"

namespace {

// Every run in these tests starts from this prefix, so the real package and its build are used
// unless a test replaces one path. PACKAGE_DIR and BUILD_DIR must be string literals, because
// expected texts further down join them to neighbouring literals.
const std::vector<std::string> packageArguments = {"stress",  "--package", PACKAGE_DIR, "--build",
                                                   BUILD_DIR, "--work",    WORK_DIR};

// Extends a copy of the shared prefix, so one test's options never reach another.
ChildResult runStress(const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = packageArguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runChild(RUNNER_PATH, arguments, "");
}

// The report without its last line, which must be the rate.
std::string withoutRate(const std::string& output) {
    // The search starts at the second-last character to step over the final newline: for "a\nb\n"
    // it starts at 2 and finds the newline at 1, so the rate is "b\n" and "a\n" is returned. With
    // a single line nothing is found, and npos + 1 wraps to 0, making the whole output the rate.
    const std::size_t end = output.rfind('\n', output.size() >= 2 ? output.size() - 2 : 0);
    const std::string rate = output.substr(end + 1);
    // The match covers the whole line, newline included. A mismatch is recorded without stopping,
    // since an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(std::regex_match(
        rate, std::regex("[0-9]+ runs? in [0-9]+\\.[0-9] s with [0-9]+ jobs?: [0-9]+ runs per "
                         "second; [0-9]+\\.[0-9] s with the shrinking( \\(--seconds "
                         "[0-9]+\\.[0-9]\\))?\n")))
        << rate;
    return output.substr(0, end + 1);
}

// Holds only for runs that choose a single solution and leave the seed out, so it also pins the
// default seed of 1.
const std::string header =
    "stress: seed 1, 1 solution, answers by haul_scan, loads up to 3000 for the solutions "
    "permitted TLE\n";

TEST(StressCommand, BreaksAWrongSolutionAndShrinksTheInputIntoAPlanLine) {
    const std::string expected = header +
                                 "haul_greedy         WA in run 4, as declared\n"
                                 "gen fixed 5 3 2\n"
                                 "    WA The pair 0 2 covers the load at price 4, but the least is 3\n"
                                 "    shrunk from 93146 126 10 in 3 steps\n";
    // The report must not depend on the number of jobs; the only line that names the number is the
    // rate, which is cut off before comparing.
    for (const char* jobs : {"1", "3"}) {
        const ChildResult run =
            runStress({"--solution", "haul_greedy", "--runs", "2000", "--jobs", jobs});
        // A broken solution still gives 0 here, because its declaration permits WA.
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(withoutRate(run.output), expected) << jobs << " jobs";
        EXPECT_EQ(run.errors, "");
    }
}

// The page names the breaking input as found, each input the shrinking stepped to, and the plan
// line, and the output ends with where the page is; a page that cannot be written is one line
// and exit code 2, after the report, and no page is named.
TEST(StressCommand, WritesThePageOfTheRunOnRequest) {
    TemporaryDirectory directory;
    const ChildResult run = runStress({"--solution", "haul_greedy", "--runs", "2000", "--jobs", "2",
                                       "--html", directory.file("stress.html")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string pageLine = "\nstress page: " + directory.file("stress.html") + "\n";
    // The min keeps the start at 0 when the output is shorter than the expected line; a plain
    // subtraction would wrap and make substr throw.
    EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), pageLine.size())),
              pageLine);
    const std::string page = readWholeFile(directory.file("stress.html"));
    // The closing tbody right after step 3 pins that no further step follows, and the last row, 5
    // 3 2, holds the numbers of the plan line.
    EXPECT_NE(
        page.find("<tr class=\"step\"><td>found (run 4)</td><td>93146</td><td>126</td><td>10</td></tr>\n"
                  "<tr class=\"step\"><td>1</td><td>93146</td><td>3</td><td>2</td></tr>\n"
                  "<tr class=\"step\"><td>2</td><td>46</td><td>3</td><td>2</td></tr>\n"
                  "<tr class=\"step\"><td>3</td><td>5</td><td>3</td><td>2</td></tr>\n</tbody>"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find("<code>gen fixed 5 3 2</code>"), std::string::npos);
    EXPECT_NE(page.find("<svg class=\"rate\""), std::string::npos);

    // The parent folders do not exist, so writing fails whatever rights the user has.
    const std::string nowhere = directory.file("no/such/stress.html");
    const ChildResult unwritable =
        runStress({"--solution", "haul_scan", "--runs", "5", "--html", nowhere});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_EQ(unwritable.errors, "runner stress: cannot write the page " + nowhere + "\n");
    // The report is already on standard output when the page fails, so this looks for the one
    // missing line instead of expecting empty output.
    EXPECT_EQ(unwritable.output.find("stress page:"), std::string::npos);
}

TEST(StressCommand, ReportsACorrectSolutionAsNotBrokenWithinItsBudget) {
    // haul_scan also gives the answers, so it is compared with itself and the search uses up
    // exactly its 40 runs, even with two jobs.
    const ChildResult run = runStress({"--solution", "haul_scan", "--runs", "40", "--jobs", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(withoutRate(run.output), header + "haul_scan           not broken in 40 runs\n");
}

TEST(StressCommand, AVerdictTheDeclarationDoesNotPermitFailsTheRun) {
    TemporaryDirectory directory;
    // Both solutions are declared exactly [AC], and the command takes the first such declaration
    // for the answers. Keep haul_scan first, or haul_greedy would be judged against its own
    // output.
    directory.write("submissions.yaml",
                    "haul_scan:\n  permitted: [AC]\nhaul_greedy:\n  permitted: [AC]\n");
    const ChildResult run =
        runStress({"--submissions", directory.file("submissions.yaml"), "--solution", "haul_greedy",
                   "--runs", "100", "--jobs", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.output.find("haul_greedy         WA in run 4, a verdict its declaration does "
                              "not permit\ngen fixed 5 3 2\n"),
              std::string::npos)
        << run.output;
}

TEST(StressCommand, AddsEachLineToThePlanOnceWithACommentNamingWhatItCatches) {
    TemporaryDirectory directory;
    directory.write("plan.txt", "gen fixed 1 2 1\n");
    // Both solutions shrink to the same input, 2 2 1, which is what lets the test see two findings
    // merged into one plan line.
    const std::vector<std::string> arguments = {
        "--solution", "haul_scan_floor",          "--solution", "haul_scan_trunc", "--runs", "100",
        "--plan",     directory.file("plan.txt"), "--add"};
    const ChildResult first = runStress(arguments);
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    // The new line is number 4: the existing line, a blank one and the comment come before it.
    EXPECT_NE(first.output.find("\nadded to " + directory.file("plan.txt") +
                                ":4: gen fixed 2 2 1 (catches haul_scan_floor, haul_scan_trunc)\n"
                                "rebuild and refresh the sums: cmake --build " BUILD_DIR
                                " --target refresh_testset_sums\n"),
              std::string::npos)
        << first.output;
    const std::string plan =
        "gen fixed 1 2 1\n\n# Catches haul_scan_floor (WA), haul_scan_trunc "
        "(WA), found by runner stress --seed 1.\ngen fixed 2 2 1\n";
    EXPECT_EQ(readWholeFile(directory.file("plan.txt")), plan);

    // The same seed finds the same input again, which the plan now holds.
    const ChildResult second = runStress(arguments);
    EXPECT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_NE(second.output.find("\nnot added: gen fixed 2 2 1 is already made by " +
                                 directory.file("plan.txt") + ":4\n"),
              std::string::npos)
        << second.output;
    // The hint to rebuild is printed only when a line was really added.
    EXPECT_EQ(second.output.find("rebuild"), std::string::npos) << second.output;
    EXPECT_EQ(readWholeFile(directory.file("plan.txt")), plan);
}

TEST(StressCommand, MisuseIsOneLineAndExitCodeTwo) {
    TemporaryDirectory directory;
    // Permitting WA as well as AC rules haul_greedy out as the source of answers, which leaves the
    // last row with none.
    directory.write("submissions.yaml", "haul_greedy:\n  permitted: [AC, WA]\n");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    };
    // The rows fail at different stages. The bad seed is refused while the options are parsed, so
    // the usage follows; the other two fail while the settings are loaded. There the reference is
    // looked for before the chosen names are checked, so the unknown name needs declarations that
    // do have a reference.
    const Row rows[] = {
        {"unknown solution",
         {"--solution", "haul_nosuch"},
         "runner stress: no solution haul_nosuch is declared in " PACKAGE_DIR
         "/solutions/submissions.yaml\n"},
        {"bad seed",
         {"--seed", "x"},
         "runner stress: --seed: \"x\" is not a whole number in [0, 4294967295]\n"
         "usage: runner stress [--solution NAME] [--seconds S] [--runs N] [--seed N] [--add] "
         "[OPTIONS] (runner stress --help lists every option)\n"},
        {"no reference",
         {"--submissions", directory.file("submissions.yaml")},
         "runner stress: no solution is declared with permitted exactly [AC], so none gives "
         "the answers\n"},
    };
    for (const Row& row : rows) {
        const ChildResult run = runStress(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_EQ(run.errors, row.error) << row.name;
        // Each failure comes before the search starts, so no part of a report may appear.
        EXPECT_EQ(run.output, "") << row.name;
    }
}

}  // namespace
