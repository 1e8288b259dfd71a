// One program isolated: what a run sees of the machine, as whom it runs, a Python program
// started through /usr/bin/python3, its CPU time apart from the sandbox's and a program that
// cannot be started.
#include "isolation/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "testing/child_process.h"

namespace {

std::string isolationProblem;

struct Row {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string expectedOutput;
    int processes = 16;  // a shell pipeline needs a few
};

TEST(IsolatedProcess, SeesOnlyItsOwnPartOfTheMachine) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("sum.py", "import sys\nprint(sum(int(x) for x in open('haul.in').read().split()))\n");
    box.write("haul.in", "1 2\n");
    std::string self = std::to_string(getpid());
    const Row rows[] = {
        {"python, with no process to spare", box.file("sum.py"), {}, "3\n", 1},
        {"root holds only the system's files, its box and its own /proc and /tmp",
         "/bin/sh",
         {"-c",
          "ls -A / | grep -v -x -E 'bin|box|dev|lib|lib32|lib64|libx32|proc|program|sbin|"
          "tmp|usr' ; ls -A /dev"},
         "null\nurandom\nzero\n"},
        {"an unprivileged user without capabilities",
         "/bin/sh",
         {"-c", "id -u; grep CapEff /proc/self/status"},
         "1000\nCapEff:\t0000000000000000\n"},
        {"not the runner's processes",
         "/bin/sh",
         {"-c", "test -e /proc/" + self + " && echo seen || echo unseen"},
         "unseen\n"},
        {"no network but its own loopback",
         "/bin/sh",
         {"-c", "tail -n +3 /proc/net/dev | cut -d: -f1"},
         "    lo\n"},
        {"nothing open but its standard streams (ls reads the listing on 3)",
         "/bin/ls",
         {"/proc/self/fd"},
         "0\n1\n2\n3\n"},
        {"the box is its directory, /tmp is empty",
         "/bin/sh",
         {"-c", "pwd; ls /tmp; ls"},
         "/box\nhaul.in\nsum.py\n"},
    };
    for (const Row& row : rows) {
        isolation::LaunchRequest request;
        request.program = row.program;
        request.arguments = row.arguments;
        request.workingDirectory = box.path();
        isolation::ProcessLimits limits;
        limits.cpuSeconds = 5;
        limits.wallSeconds = 10;
        limits.processes = row.processes;
        isolation::ProcessResult result = isolation::runProcess(request, limits);
        EXPECT_EQ(result.termination, isolation::Termination::Exited) << row.name;
        EXPECT_EQ(result.exitCode, 0) << row.name << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, row.expectedOutput) << row.name;
        EXPECT_FALSE(result.processLimitReached) << row.name;
    }
}

// Making a sandbox with many files takes long (a mount each) and costs the run's control group
// CPU time; a program that exits at once is measured at what it used itself, however long the
// setup took and whether or not the runner saw the program running.
TEST(IsolatedProcess, TheSandboxSetupIsNotTheProgramsTime) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("file", "");
    isolation::LaunchRequest plain;
    plain.program = "/usr/bin/true";
    isolation::LaunchRequest crowded = plain;
    for (int index = 0; index < 600; ++index)
        crowded.files.push_back({box.file("file"), "/file" + std::to_string(index)});
    isolation::ProcessLimits limits;
    limits.cpuSeconds = 30;
    isolation::ProcessResult quick = isolation::runProcess(plain, limits);
    isolation::ProcessResult slow = isolation::runProcess(crowded, limits);
    ASSERT_EQ(slow.termination, isolation::Termination::Exited) << slow.standardError;
    ASSERT_EQ(slow.exitCode, 0);
    // The setup's cost, of which nearly all is CPU time.
    double setupSeconds = slow.wallSeconds - quick.wallSeconds;
    ASSERT_GT(setupSeconds, 20 * quick.cpuSeconds) << "the crowded sandbox was made too fast";
    EXPECT_LT(slow.cpuSeconds, setupSeconds / 10);
}

// The program cannot be started inside the sandbox: the run never started, with exec's reason.
TEST(IsolatedProcess, ProgramThatExecCannotStartIsAStartFailure) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("no_interpreter", "#!/nonexistent/interpreter\n");
    chmod(box.file("no_interpreter").c_str(), 0755);
    box.write("not_executable", "#!/bin/sh\nexit 0\n");
    chmod(box.file("not_executable").c_str(), 0644);
    const struct {
        const char* name;
        std::string program;
        std::string expectedError;
    } rows[] = {
        {"an interpreter that is not there", box.file("no_interpreter"),
         "cannot execute the program: No such file or directory"},
        {"no right to execute", box.file("not_executable"),
         "cannot execute the program: Permission denied"},
    };
    for (const auto& row : rows) {
        for (bool forbidTracing : {false, true}) {
            isolation::LaunchRequest request;
            request.program = row.program;
            request.forbidTracing = forbidTracing;
            isolation::ProcessResult result = isolation::runProcess(request, {});
            EXPECT_EQ(result.termination, isolation::Termination::StartFailed) << row.name;
            EXPECT_EQ(result.startError, row.expectedError) << row.name;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the guard makes the runner's own mount namespace.
    isolationProblem = isolation::installProcessGuard(true);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    isolation::releaseProcessGuard();
    return result;
}
