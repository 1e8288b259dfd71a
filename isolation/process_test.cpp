// One program isolated: what a run sees of the machine, as whom it runs, and a Python program
// started through /usr/bin/python3.
#include "isolation/process.h"

#include <gtest/gtest.h>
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

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the guard makes the runner's own mount namespace.
    isolationProblem = isolation::installProcessGuard(true);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    isolation::releaseProcessGuard();
    return result;
}
