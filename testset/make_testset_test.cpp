// The rule that builds the test set from a plan, run on small plans of our own with the real
// generator and answer program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the CMake script that turns a plan into numbered tests and checks its files, exit code and
// error text. A test writes a plan into a scratch directory, a child process runs the script
// there, and the outcome is read back from `out`. The first tests give the script a ready answer
// program, found once and kept for later calls; the last one gives it the declarations and a
// solutions folder, so that the script has to find the writer itself, and compares refusals with
// the runner's. CMake's wrapped messages are brought to one line before comparing.
struct PlanRun {
    ChildResult run;
    fs::path outputDirectory;
};

// CMake wraps its error messages over several lines.
std::string withSingleSpaces(const std::string& text) {
    std::string result;
    for (char c : text) {
        // A run of spaces and line ends becomes one space, and a leading run is dropped: "\n  a\n
        // b" gives "a b".
        const bool blank = c == ' ' || c == '\n';
        if (!blank) {
            result += c;
        } else if (!result.empty() && result.back() != ' ') {
            result += ' ';
        }
    }
    return result;
}

// The package's own answer writer, as its declarations name it.
std::string declaredSolver() {
    // The static runs the lambda on the first call only, so a failure to name the program is
    // reported in whichever test asks first.
    static const std::string path = [] {
        const ChildResult named =
            runChild(ANSWER_WRITER_OF_PATH, {SUBMISSIONS_PATH, SOLUTIONS_DIR}, "");
        // An ASSERT cannot be used in a function that returns a value, so the lambda goes on after
        // a failure.
        EXPECT_EQ(named.exitCode, 0) << named.errors;
        return named.output.substr(0, named.output.find('\n'));
    }();
    return path;
}

// Uses the same `out` below the scratch directory on each call, so a second run with the same
// scratch meets the first one's files. The exit code is left to the caller, as some plans are
// meant to fail.
PlanRun runPlan(const TemporaryDirectory& scratch, const std::string& plan) {
    scratch.write("plan.txt", plan);
    const fs::path output = scratch.file("out");
    ChildOptions options;
    options.workingDirectory = scratch.path();
    // CMake needs the -D definitions ahead of -P for the script to see them.
    const ChildResult run =
        runChild(CMAKE_COMMAND,
                 {"-DPLAN=" + scratch.file("plan.txt"), "-DMANUAL_DIR=" + scratch.path(),
                  "-DGENERATOR=" GENERATOR_PATH, "-DSOLVER=" + declaredSolver(),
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
    // Numbers count tests, not plan lines: of the six lines only the third and fifth make one,
    // becoming 001 and 002.
    const PlanRun made = runPlan(
        scratch, "# a comment\n\nmanual hand.in\n  \t\ngen fixed 1 2 1\n#gen fixed 2 3 1\n");
    ASSERT_EQ(made.run.exitCode, 0) << made.run.errors;
    EXPECT_EQ(readOutput(made, "manifest.tsv"), "001\tmanual hand.in\n002\tgen fixed 1 2 1\n");
    EXPECT_EQ(readOutput(made, "001.in"), "5 10 5\r\n");
    // At load 5 one large carrier costs 10, as do two small ones at 5 each; the answer program
    // gives the large one. Load 1 below is cheaper with one small carrier, 1 against 2.
    EXPECT_EQ(readOutput(made, "001.ans"), "1 0\n");
    EXPECT_EQ(readOutput(made, "002.in"), "1 2 1\r\n");
    EXPECT_EQ(readOutput(made, "002.ans"), "0 1\n");
    EXPECT_FALSE(fs::exists(made.outputDirectory / "003.in"));
    EXPECT_FALSE(fs::exists(made.outputDirectory / "answer_work"));
}

TEST(MakeTestset, AShorterPlanLeavesNoOldTests) {
    TemporaryDirectory scratch;
    // This run has to succeed, or the missing files below would prove nothing.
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
    // Line numbers count blank and comment lines, hence 3 in the fourth row. The last two plans
    // hold ';' and brackets, which have a meaning of their own in CMake lists.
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
        // A fresh directory for each row keeps a manifest of one row from showing up in another.
        TemporaryDirectory scratch;
        const PlanRun made = runPlan(scratch, row.plan);
        EXPECT_NE(made.run.exitCode, 0) << row.name;
        EXPECT_NE(withSingleSpaces(made.run.errors).find(row.message), std::string::npos)
            << row.name << ": " << made.run.errors;
        EXPECT_FALSE(fs::exists(made.outputDirectory / "manifest.tsv")) << row.name;
    }
}

}  // namespace

namespace writer {

// The lines CMake indents under "CMake Error at FILE:LINE (message):", joined with one space.
std::string cmakeMessageOf(const std::string& errors) {
    const std::string header = "(message):\n";
    const std::size_t at = errors.find(header);
    // Without the header the whole text is returned, so a failed comparison still shows what was
    // printed.
    if (at == std::string::npos) return errors;
    std::string text;
    std::size_t line = at + header.size();
    while (line < errors.size()) {
        std::size_t end = errors.find('\n', line);
        if (end == std::string::npos) end = errors.size();
        const std::string content = errors.substr(line, end - line);
        line = end + 1;
        if (content.empty()) continue;
        // Blank lines are skipped, but text at the left margin ends the message: after the header,
        // "  one", "", "  two", "Call Stack" gives "one two".
        if (content[0] != ' ') break;
        if (!text.empty()) text += ' ';
        text += content.substr(content.find_first_not_of(' '));
    }
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // `from` must not be empty: find would succeed at every position and the loop would not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Every form of submissions.yaml that names a writer makes the set with that writer's answers,
// and every faulty one stops the set with the same line the runner gives. The writers of the
// scratch solutions folder answer differently: `a` the real solution, `b` a fixed pair, `p`
// (Python) another.
TEST(MakeTestset, TheAnswerWriterIsNamedByTheRunnersReadingOfTheDeclarations) {
    struct Row {
        const char* name;
        const char* declarations;
        const char* answerOrMessage;  // 001.ans, or the one line naming the fault
        // The runner judges a package without a writer (it reads no answers of its own).
        bool runnerRefuses = true;
    };
    // The answer shows who wrote it: 1 0 is `a`, 9 9 is `b`, 7 7 is `p`. In the first row `b`
    // stands first but is also permitted WA, so `a` writes.
    const Row rows[] = {
        {"a block list", "b:\n  permitted: [AC, WA]\na:\n  permitted:\n    - AC\n", "1 0\n"},
        {"a trailing comment", "a:\n  permitted: [AC]   # the reference\n", "1 0\n"},
        {"a quoted verdict", "a:\n  permitted: [\"AC\"]\n", "1 0\n"},
        {"two solutions permitted exactly [AC]: the first writes",
         "b:\n  permitted: [AC]\na:\n  permitted: [AC]\n", "9 9\n"},
        {"the writer named",
         "b:\n  permitted: [AC]\na:\n  permitted: [AC]\n  writes_answers: true\n", "1 0\n"},
        {"a Python writer", "p: {permitted: [AC]}\na: {permitted: [AC]}\n", "7 7\n"},
        {"a missing colon", "a\n  permitted: [AC]\n",
         "{dir}/submissions.yaml: not valid YAML: yaml-cpp: error at line 2, column 12: illegal "
         "map value"},
        {"an unclosed list", "a:\n  permitted: [AC\n",
         "{dir}/submissions.yaml: not valid YAML: yaml-cpp: error at line 3, column 1: end of "
         "sequence flow not found"},
        {"no solution permitted exactly [AC]", "b: {permitted: [AC, WA]}\n",
         "{dir}/submissions.yaml: no solution is permitted exactly [AC], so none writes the test "
         "set's answers; declare one `permitted: [AC]`",
         false},
        {"a writer that may fail", "b:\n  permitted: [AC, WA]\n  writes_answers: true\n",
         "{dir}/submissions.yaml:3: b.writes_answers: only a solution permitted exactly [AC] may "
         "write the jury answers"},
        {"two writers named",
         "a:\n  permitted: [AC]\n  writes_answers: yes\nb:\n  permitted: [AC]\n  "
         "writes_answers: true\n",
         "{dir}/submissions.yaml:6: b.writes_answers: a second solution writes the answers (the "
         "first on line 3); keep one"},
        {"not true or false", "a:\n  permitted: [AC]\n  writes_answers: a\n",
         "{dir}/submissions.yaml:3: a.writes_answers: expected true or false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory scratch;
        const std::string solutions = scratch.file("solutions");
        fs::create_directories(solutions);
        fs::create_symlink(declaredSolver(), solutions + "/a");
        // The script ignores its input and writes to its working directory. The set is expected to
        // be made with 9 9 all the same: a pair that is not the cheapest does not stop it.
        scratch.write("solutions/b", "#!/bin/sh\necho 9 9 > haul.out\n");
        fs::permissions(solutions + "/b", fs::perms::owner_all);
        scratch.write("solutions/p.py", "open('haul.out', 'w').write('7 7\\n')\n");
        scratch.write("submissions.yaml", row.declarations);
        scratch.write("hand.in", "5 10 5\r\n");
        scratch.write("plan.txt", "manual hand.in\n");
        ChildOptions options;
        options.workingDirectory = scratch.path();
        const ChildResult made = runChild(
            CMAKE_COMMAND,
            {"-DPLAN=" + scratch.file("plan.txt"), "-DMANUAL_DIR=" + scratch.path(),
             "-DGENERATOR=" GENERATOR_PATH, "-DANSWER_WRITER_OF=" ANSWER_WRITER_OF_PATH,
             "-DSUBMISSIONS=" + scratch.file("submissions.yaml"), "-DSOLUTIONS_DIR=" + solutions,
             "-DOUTPUT_DIR=" + scratch.file("out"), "-P", MAKE_TESTSET_SCRIPT},
            "", options);
        const std::string expected = replaced(row.answerOrMessage, "{dir}", scratch.path());
        // Answers end in a line end and messages do not, which is how the two kinds of row are
        // told apart. back() needs a text that is not empty.
        if (expected.back() == '\n') {
            ASSERT_EQ(made.exitCode, 0) << made.errors;
            EXPECT_EQ(readWholeFile(scratch.file("out/001.ans")), expected);
            continue;
        }
        EXPECT_NE(made.exitCode, 0);
        EXPECT_EQ(cmakeMessageOf(made.errors), expected) << made.errors;
        EXPECT_FALSE(fs::exists(scratch.file("out/manifest.tsv")));
        if (!row.runnerRefuses) continue;

        // The runner reads the declarations before it builds anything, with the same line.
        fs::create_directories(scratch.file("package/solutions"));
        fs::copy_file(PROBLEM_YAML_PATH, scratch.file("package/problem.yaml"));
        fs::copy_file(scratch.file("submissions.yaml"),
                      scratch.file("package/solutions/submissions.yaml"));
        const ChildResult judged =
            runChild(RUNNER_PATH,
                     {"--package", scratch.file("package"), "--build", solutions, "--tests",
                      scratch.path()},
                     "", options);
        EXPECT_EQ(judged.exitCode, 2);
        // The runner adds its own prefix and a line end, and reads the declarations from the
        // package, so the path in the expected text is swapped before comparing.
        EXPECT_EQ(judged.errors, "runner: " +
                                     replaced(expected, scratch.path() + "/submissions.yaml",
                                              scratch.file("package/solutions/submissions.yaml")) +
                                     "\n");
    }
}

}  // namespace writer
