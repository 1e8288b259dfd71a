// The command line of every runner command, end to end: `--help` and each kind of misuse, with
// the exit code and the first lines exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

// Runs the built runner as a child process and compares its exit code, standard output and
// standard error with the expected texts. Each test walks a table of argument lists, and linesOf
// cuts the help into lines so that single ones can be compared. Errors in the tables are compared
// whole, so a changed message, range or usage line in the commands needs the same change here.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Without a final newline, end is npos and the huge count is clipped by substr to the rest
        // of the text.
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        // npos + 1 would wrap to 0 and start the loop over, so the last line moves at to the end
        // instead. "a\nb" gives two lines, and "a\n" gives one, with no empty line after it.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Expected as a single unwrapped line, the same whether the command is the default or is named as
// run.
const std::string runDescription =
    "Runs a jury package: self-tests, test validation, every solution on every test, and the "
    "check against the declarations.";
// Expected after every misuse of the default command, also when run was named, as in the "run
// stray" row.
const std::string runUsage =
    "usage: runner [run] [--package DIR] [--build DIR] [OPTIONS] (runner --help lists every "
    "option and command)";

// The first two rows reach the command by default and the third by its name, which changes the
// usage line and drops the list of commands.
TEST(RunnerCommandLine, EveryCommandAnswersHelp) {
    const struct {
        std::vector<std::string> arguments;
        std::string usageLine;  // the second line of the help
        bool listsCommands;
    } rows[] = {
        {{"--help"}, "Usage: runner [OPTIONS]", true},
        {{"-h"}, "Usage: runner [OPTIONS]", true},
        {{"run", "--help"}, "Usage: runner run [OPTIONS]", false},
    };
    for (const auto& row : rows) {
        // Labels a failure with the row's first and last argument; a row therefore needs at least
        // one, and a row with just one shows it twice.
        const std::string name = row.arguments[0] + " " + row.arguments.back();
        const ChildResult result = runChild(RUNNER_PATH, row.arguments, "");
        EXPECT_EQ(result.exitCode, 0) << name;
        const std::vector<std::string> lines = linesOf(result.output);
        // ASSERT rather than EXPECT, because lines[0] and lines[1] are read next and would be out
        // of range on shorter output.
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0], runDescription) << name;
        EXPECT_EQ(lines[1], row.usageLine) << name;
        // Compares two booleans, so the heading must be absent where listsCommands is false, not
        // merely present where it is true.
        EXPECT_EQ(result.output.find("Commands (each answers --help):") != std::string::npos,
                  row.listsCommands)
            << name;
        // A piece of the --jobs description stands for the option list; it is found only if the
        // help does not break the line inside it.
        EXPECT_NE(result.output.find("runs at a time, 1 to 1024"), std::string::npos) << name;
        EXPECT_EQ(result.errors, "") << name;
    }
}

// Each misuse: exit code 2, nothing on standard output, one line naming what is wrong and the
// usage line. Ranges are plain numbers.
TEST(RunnerCommandLine, MisuseIsOneLineAndTheUsage) {
    // The rows cover different ways to fail. A bare first word is taken as a command name, so
    // "stray" is an unknown command while "run stray" is an unexpected argument, and "rn --help"
    // is an error rather than help. An error given through -j is still named --jobs. Of the
    // numbers, 99999999999999999999 overflows 64 bits and 1e400 overflows a double, yet both read
    // like any other value out of range.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } rows[] = {
        {{"--bogus"}, "runner: The following argument was not expected: --bogus"},
        {{"stray"}, "runner: unknown command \"stray\" (known: run, stress, export, timelimit)"},
        {{"rn", "--help"},
         "runner: unknown command \"rn\" (known: run, stress, export, timelimit)"},
        {{"--test", "10-5"},
         "runner: --test: \"10-5\" is a reversed range: its first test comes after its last "
         "(write 5-10)"},
        {{"--test", "1-x"}, "runner: --test: \"1-x\" is neither a test number NNN nor a range A-B"},
        {{"run", "stray"}, "runner: The following argument was not expected: stray"},
        {{"--jobs", "0"}, "runner: --jobs: \"0\" is not a whole number in [1, 1024]"},
        {{"-j", "1025"}, "runner: --jobs: \"1025\" is not a whole number in [1, 1024]"},
        {{"--jobs", "2.5"}, "runner: --jobs: \"2.5\" is not a whole number in [1, 1024]"},
        {{"--jobs", "99999999999999999999"},
         "runner: --jobs: \"99999999999999999999\" is not a whole number in [1, 1024]"},
        {{"--jobs"}, "runner: --jobs: 1 required N missing"},
        {{"--jobs", "-4"}, "runner: --jobs: \"-4\" is not a whole number in [1, 1024]"},
        {{"--jobs", "+4"}, "runner: --jobs: \"+4\" is not a whole number in [1, 1024]"},
        {{"--jobs", " 4"}, "runner: --jobs: \" 4\" is not a whole number in [1, 1024]"},
        {{"--repeats", "100"}, "runner: --repeats: \"100\" is not a whole number in [1, 99]"},
        {{"run", "--repeats", "0"}, "runner: --repeats: \"0\" is not a whole number in [1, 99]"},
        {{"--wall-limit", "0"},
         "runner: --wall-limit: \"0\" is not a number of seconds in [0.001, 3600]"},
        {{"--wall-limit", "-1"},
         "runner: --wall-limit: \"-1\" is not a number of seconds in [0.001, 3600]"},
        {{"--wall-limit", "1e400"},
         "runner: --wall-limit: \"1e400\" is not a number of seconds in [0.001, 3600]"},
        {{"--wall-limit", "nan"},
         "runner: --wall-limit: \"nan\" is not a number of seconds in [0.001, 3600]"},
        {{"--color", "sometimes"}, "runner: --color: sometimes not in {auto,always,never}"},
        {{"--accounting", "control-groups"},
         "runner: --accounting: control-groups not in {auto,process-limit}"},
    };
    for (const auto& row : rows) {
        const std::string name = row.arguments[0] + " " + row.arguments.back();
        const ChildResult result = runChild(RUNNER_PATH, row.arguments, "");
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.output, "") << name;
        // Equality of the whole text proves there are exactly two lines, each ended by a newline,
        // and nothing else such as a warning.
        EXPECT_EQ(result.errors, row.error + "\n" + runUsage + "\n") << name;
    }
}

// The other commands read their command lines the same way: help on standard output, a misuse
// as one line named after the command, then the command's own usage line.
TEST(RunnerCommandLine, StressAndExportAnswerHelpAndMisuseAlike) {
    // Unlike the run command's line, these name the command, and its help is asked for with the
    // name too.
    const std::string stressUsage =
        "usage: runner stress [--solution NAME] [--seconds S] [--runs N] [--seed N] [--add] "
        "[OPTIONS] (runner stress --help lists every option)";
    const std::string exportUsage =
        "usage: runner export [--package DIR] [--build DIR] [--output DIR] [--format NAME] "
        "[OPTIONS] (runner export --help lists every option)";
    const std::string timelimitUsage =
        "usage: runner timelimit [--ceiling SECONDS] [--jobs N] [OPTIONS] (runner timelimit "
        "--help lists every option)";
    // One table serves both outcomes, and error decides which one a row expects. Several values
    // sit just past a bound: 4294967296 is one above the largest seed and 100001 one above the
    // largest slow load.
    const struct {
        std::vector<std::string> arguments;
        std::string error;  // empty: the help, with this usage line second
        // With an empty error this is a line of the help, beginning "Usage:"; otherwise it is the
        // "usage:" line that closes the error output.
        std::string usage;
    } rows[] = {
        {{"stress", "--help"}, "", "Usage: runner stress [OPTIONS]"},
        {{"export", "--help"}, "", "Usage: runner export [OPTIONS]"},
        {{"stress", "--seconds", "0"},
         "runner stress: --seconds: \"0\" is not a number of seconds in [0.1, 86400]",
         stressUsage},
        {{"stress", "--runs", "0"},
         "runner stress: --runs: \"0\" is not a whole number in [1, 1000000000]",
         stressUsage},
        {{"stress", "--seed", "4294967296"},
         "runner stress: --seed: \"4294967296\" is not a whole number in [0, 4294967295]",
         stressUsage},
        {{"stress", "--slow-load", "100001"},
         "runner stress: --slow-load: \"100001\" is not a whole number in [1, 100000]",
         stressUsage},
        {{"stress", "--jobs", "0"},
         "runner stress: --jobs: \"0\" is not a whole number in [1, 1024]",
         stressUsage},
        {{"stress", "stray"},
         "runner stress: The following argument was not expected: stray",
         stressUsage},
        {{"export", "--bogus"},
         "runner export: The following argument was not expected: --bogus",
         exportUsage},
        {{"export", "--format"}, "runner export: --format: 1 required TEXT missing", exportUsage},
        {{"timelimit", "--help"}, "", "Usage: runner timelimit [OPTIONS]"},
        {{"timelimit", "--ceiling", "0"},
         "runner timelimit: --ceiling: \"0\" is not a number of seconds in [0.1, 600]",
         timelimitUsage},
    };
    // A format the export does not know is named with the known ones, before anything is read.
    const ChildResult unknownFormat = runChild(RUNNER_PATH, {"export", "--format", "zip"}, "");
    EXPECT_EQ(unknownFormat.exitCode, 2);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(unknownFormat.errors.rfind("runner export: unknown format \"zip\" (known: ", 0), 0u)
        << unknownFormat.errors;
    // Checks one known name instead of the whole list, so adding a format does not break the test.
    EXPECT_NE(unknownFormat.errors.find("icpc-legacy"), std::string::npos);
    // A single newline means the message stands alone: this error comes without the usage line
    // that the rows below expect.
    EXPECT_EQ(std::count(unknownFormat.errors.begin(), unknownFormat.errors.end(), '\n'), 1);
    for (const auto& row : rows) {
        const std::string name = row.arguments[0] + " " + row.arguments.back();
        const ChildResult result = runChild(RUNNER_PATH, row.arguments, "");
        if (row.error.empty()) {
            EXPECT_EQ(result.exitCode, 0) << name;
            const std::vector<std::string> lines = linesOf(result.output);
            // Accepts the usage line anywhere in the help; its position is not checked here.
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.usage), lines.end()) << name;
            EXPECT_EQ(result.errors, "") << name;
        } else {
            EXPECT_EQ(result.exitCode, 2) << name;
            EXPECT_EQ(result.output, "") << name;
            EXPECT_EQ(result.errors, row.error + "\n" + row.usage + "\n") << name;
        }
    }
}

}  // namespace
