// The command line of every runner command, end to end: `--help` and each kind of misuse, with
// the exit code and the first lines exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

const std::string runDescription =
    "Runs a jury package: self-tests, test validation, every solution on every test, and the "
    "check against the declarations.";
const std::string runUsage =
    "usage: runner [run] [--package DIR] [--build DIR] [OPTIONS] (runner --help lists every "
    "option and command)";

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
        const std::string name = row.arguments[0] + " " + row.arguments.back();
        const ChildResult result = runChild(RUNNER_PATH, row.arguments, "");
        EXPECT_EQ(result.exitCode, 0) << name;
        const std::vector<std::string> lines = linesOf(result.output);
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0], runDescription) << name;
        EXPECT_EQ(lines[1], row.usageLine) << name;
        EXPECT_EQ(result.output.find("Commands (each answers --help):") != std::string::npos,
                  row.listsCommands)
            << name;
        EXPECT_NE(result.output.find("runs at a time, 1 to 1024"), std::string::npos) << name;
        EXPECT_EQ(result.errors, "") << name;
    }
}

// Each misuse: exit code 2, nothing on standard output, one line naming what is wrong and the
// usage line. Ranges are plain numbers.
TEST(RunnerCommandLine, MisuseIsOneLineAndTheUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } rows[] = {
        {{"--bogus"}, "runner: The following argument was not expected: --bogus"},
        {{"stray"}, "runner: The following argument was not expected: stray"},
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
    };
    for (const auto& row : rows) {
        const std::string name = row.arguments[0] + " " + row.arguments.back();
        const ChildResult result = runChild(RUNNER_PATH, row.arguments, "");
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.output, "") << name;
        EXPECT_EQ(result.errors, row.error + "\n" + runUsage + "\n") << name;
    }
}

}  // namespace
