// Starting a tool: how it ended, named in one line (a tool that cannot be started by its spawn
// error); what it gets (its directory, its variables, empty input, one output file, the signals
// as a fresh program has them); an output file replaced or appended to.
#include "host/tool_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "testing/child_process.h"

namespace host {
namespace {

// Leaves directory and environment empty and output at Replace, so a test sets only what it varies
// on the returned command.
ToolCommand commandOf(const std::vector<std::string>& arguments, const std::string& outputFile) {
    ToolCommand command;
    command.arguments = arguments;
    command.outputFile = outputFile;
    return command;
}

TEST(ToolRun, HowATrackedToolEndedIsOneLineNamingIt) {
    TemporaryDirectory scratch;
    scratch.write("not-a-program", "echo never\n");
    // Without an execute bit the spawn fails with a permission error, so the text written above is
    // never run. The explicit mode makes that hold whatever mode the file was created with.
    chmod(scratch.file("not-a-program").c_str(), 0644);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string directory;
        std::string output;  // empty: a file of the scratch directory
        bool started;
        int exitCode;
        int signal;
        // Doubles as the expected success: an empty text means succeeded() must be true.
        std::string failure;
    };
    // An exit code of -1 is the default of ToolResult, kept whenever the tool did not exit by
    // itself: in the signal row and in the rows that never start.
    const Row rows[] = {
        {"succeeds", {"true"}, "", "", true, 0, 0, ""},
        {"an exit code", {"sh", "-c", "exit 3"}, "", "", true, 3, 0, "sh ended with exit code 3"},
        {"a signal",
         {"sh", "-c", "kill -TERM $$"},
         "",
         "",
         true,
         -1,
         SIGTERM,
         "sh was killed by signal 15 (Terminated)"},
        {"not on the path",
         {"haul-no-such-tool", "--version"},
         "",
         "",
         false,
         -1,
         0,
         "haul-no-such-tool could not be started: No such file or directory"},
        {"not executable",
         {scratch.file("not-a-program")},
         "",
         "",
         false,
         -1,
         0,
         scratch.file("not-a-program") + " could not be started: Permission denied"},
        {"a directory that is not there",
         {"true"},
         scratch.file("missing"),
         "",
         false,
         -1,
         0,
         "true could not be started: cannot enter " + scratch.file("missing") +
             ": No such file or directory"},
        {"an output file that cannot be written",
         {"true"},
         "",
         scratch.file("missing/output.txt"),
         false,
         -1,
         0,
         "true could not be started: cannot write its output to " +
             scratch.file("missing/output.txt") + ": No such file or directory"},
    };
    for (const Row& row : rows) {
        // Rows without an output path share one file, which each run truncates because commandOf
        // leaves the Replace mode.
        ToolCommand command =
            commandOf(row.arguments, row.output.empty() ? scratch.file("output.txt") : row.output);
        command.directory = row.directory;
        const ToolResult result = runTool(command);
        EXPECT_EQ(result.tool, row.arguments.front()) << row.name;
        EXPECT_EQ(result.started(), row.started) << row.name;
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.signal, row.signal) << row.name;
        EXPECT_EQ(result.succeeded(), row.failure.empty()) << row.name;
        // Holds for the signal row too: the shell sends SIGTERM to its own pid ($$), not to the
        // runner, so no interrupt is requested.
        EXPECT_FALSE(result.interrupted) << row.name;
        EXPECT_EQ(failureOf(result), row.failure) << row.name;
    }
}

TEST(ToolRun, TheToolGetsItsDirectoryVariablesEmptyInputOneOutputAndFreshSignals) {
    TemporaryDirectory scratch;
    // Both variables are in the runner's environment; the command names only the second, so the
    // tool should see "ours" for the first and "given" for the other.
    ASSERT_EQ(setenv("HAUL_TOOL_KEPT", "ours", 1), 0);
    ASSERT_EQ(setenv("HAUL_TOOL_REPLACED", "ours", 1), 0);
    // The runner blocks and ignores signals of its own; the tool must not inherit that.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    // A spawned process inherits the signal mask of the calling thread, so without the empty mask
    // runTool sets, these two would show up in SigBlk.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    struct sigaction ignore {
    }, previousPipe{};
    ignore.sa_handler = SIG_IGN;
    // An ignored signal stays ignored across exec, unlike one with a handler, so only the explicit
    // reset in runTool clears it for the tool.
    sigaction(SIGPIPE, &ignore, &previousPipe);

    // Each command prints one fact in a fixed order: directory, variables, bytes read from
    // standard input, a line on standard error, signal masks. The lines keep that order because
    // both streams are duplicates of one descriptor and share its offset. The final exec lets grep
    // take the shell's place and report its own masks.
    ToolCommand command =
        commandOf({"sh", "-c",
                   "pwd; echo \"$HAUL_TOOL_KEPT $HAUL_TOOL_REPLACED $HAUL_TOOL_ADDED\"; "
                   "wc -c | tr -d ' '; echo to-errors >&2; "
                   "exec grep -E '^Sig(Blk|Ign)' /proc/self/status"},
                  scratch.file("output.txt"));
    command.directory = "/usr";
    command.environment = {"HAUL_TOOL_REPLACED=given", "HAUL_TOOL_ADDED=added"};
    const ToolResult result = runTool(command);

    // Restored before the first check, since a failing ASSERT returns at once and would leave the
    // changed signals and variables to later tests.
    sigaction(SIGPIPE, &previousPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    unsetenv("HAUL_TOOL_KEPT");
    unsetenv("HAUL_TOOL_REPLACED");

    EXPECT_EQ(failureOf(result), "");
    const std::string output = readWholeFile(scratch.file("output.txt"));
    const std::string said =
        "/usr\n"
        "ours given added\n"
        "0\n"
        "to-errors\n"
        "SigBlk:\t0000000000000000\n"
        "SigIgn:\t";
    // Must stop the test on a mismatch: the parsing below takes whatever follows this prefix as
    // the hexadecimal mask.
    ASSERT_EQ(output.substr(0, said.size()), said) << output;
    // Of the signals the runner could have ignored, none is; the C library's own real-time
    // signals (32 and 33) are its business.
    const unsigned long long ignored = std::stoull(output.substr(said.size()), nullptr, 16);
    // Signal n is bit n-1, so the mask covers signals 1 to 31; an ignored SIGPIPE (13) would show
    // as 0x1000. Signals 32 and 33 are bits 31 and 32, outside it.
    EXPECT_EQ(ignored & 0x7fffffffull, 0u) << output;
}

TEST(ToolRun, AnOutputFileIsReplacedOrAppendedTo) {
    TemporaryDirectory scratch;
    // Content from before the first run shows that Replace truncates an existing file.
    scratch.write("output.txt", "before\n");
    ToolCommand command = commandOf({"echo", "first"}, scratch.file("output.txt"));
    ASSERT_TRUE(runTool(command).succeeded());
    EXPECT_EQ(readWholeFile(scratch.file("output.txt")), "first\n");
    command.arguments = {"echo", "second"};
    // The same command keeps its output file, so only the mode and the arguments differ from the
    // first run.
    command.output = ToolOutput::Append;
    ASSERT_TRUE(runTool(command).succeeded());
    EXPECT_EQ(readWholeFile(scratch.file("output.txt")), "first\nsecond\n");
}

TEST(ToolRun, ACommandWithoutAToolIsABug) {
    // The check comes first in runTool, before an output file is opened or a process started.
    EXPECT_THROW(runTool(ToolCommand{}), std::logic_error);
}

}  // namespace
}  // namespace host
