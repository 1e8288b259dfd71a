// One program isolated: what a run sees of the machine, as whom it runs, a Python program
// started through /usr/bin/python3, what a hostile program cannot reach, exact statuses, its CPU
// time apart from the sandbox's, a program that cannot be started, and nothing left behind
// after many runs.
#include "isolation/sandbox.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testing/child_process.h"

namespace {

std::string isolationProblem;
std::unique_ptr<isolation::Sandbox> sandbox;
bool rootRunner = false;  // root of the machine: a uid per slot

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
        {"root holds only the system's files (of /etc the loader's cache), its box and its own "
         "/proc and /tmp",
         "/bin/sh",
         {"-c",
          "ls -A / | grep -v -x -E 'bin|box|dev|etc|lib|lib32|lib64|libx32|proc|program|sbin|"
          "tmp|usr' ; ls -A /dev /etc"},
         "/dev:\nnull\nurandom\nzero\n\n/etc:\nld.so.cache\n"},
        {"an unprivileged user without capabilities (a root runner's slot has a uid of its own)",
         "/bin/sh",
         {"-c", "id -u; grep CapEff /proc/self/status"},
         (rootRunner ? std::to_string(isolation::sandboxUidBase) : std::string("1000")) +
             "\nCapEff:\t0000000000000000\n"},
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
        // The rows run one after another in the same slot, whose file system every run copies.
        {"nothing of the programs run before it in its slot",
         "/bin/sh",
         {"-c", "ls -A /program; touch /program/left 2>/dev/null || echo read-only"},
         "sh\nread-only\n"},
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
        isolation::ProcessResult result = sandbox->run(request, limits);
        EXPECT_EQ(result.termination, isolation::Termination::Exited) << row.name;
        EXPECT_EQ(result.exitCode, 0) << row.name << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, row.expectedOutput) << row.name;
        EXPECT_FALSE(result.processLimitReached) << row.name;
    }
}

// Making a sandbox with many files takes long (a mount each); a program that exits at once is
// measured at what it used itself, in CPU and in real time, however long the setup took.
TEST(IsolatedProcess, TheSandboxSetupIsNotTheProgramsTime) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("file", "");
    isolation::LaunchRequest plain;
    plain.program = "/usr/bin/true";
    isolation::LaunchRequest crowded = plain;
    for (int index = 0; index < 2000; ++index)
        crowded.files.push_back({box.file("file"), "/file" + std::to_string(index)});
    isolation::ProcessLimits limits;
    limits.cpuSeconds = 30;
    auto timed = [&](const isolation::LaunchRequest& request, double& seconds) {
        auto start = std::chrono::steady_clock::now();
        isolation::ProcessResult result = sandbox->run(request, limits);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    };
    double quickSeconds = 0, slowSeconds = 0;
    isolation::ProcessResult quick = timed(plain, quickSeconds);
    isolation::ProcessResult slow = timed(crowded, slowSeconds);
    ASSERT_EQ(slow.termination, isolation::Termination::Exited) << slow.standardError;
    ASSERT_EQ(slow.exitCode, 0);
    double setupSeconds = slowSeconds - quickSeconds;
    ASSERT_GT(setupSeconds, 20 * quick.cpuSeconds) << "the crowded sandbox was made too fast";
    EXPECT_LT(slow.cpuSeconds, setupSeconds / 10);
    EXPECT_LT(slow.wallSeconds, setupSeconds / 10);
}

// What a hostile program tries, and what it gets: nothing of the host, nothing of the sandbox.
TEST(IsolatedProcess, HostileProgramsReachNothing) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    const struct {
        const char* what;
        std::string expectedOutput;
    } rows[] = {
        {"kernel-settings",
         "/proc/sys/kernel/core_pattern: refused\n/proc/sys/fs/file-max: refused\n"
         "/proc/sys/vm/drop_caches: refused\n/proc/sys/vm/min_free_kbytes: refused\n"
         "/sys: refused\n"},
        {"init",
         "/proc/1/mem: refused\npidfd_getfd of pid 1: refused\nSIGKILL to pid 1: refused\n"},
        {"namespaces", "unshare(CLONE_NEWUSER): refused\nclone(CLONE_NEWUSER): refused\n"},
    };
    for (const auto& row : rows) {
        for (bool forbidTracing : {true, false}) {
            isolation::LaunchRequest request;
            request.program = HOSTILE;
            request.arguments = {row.what};
            request.forbidTracing = forbidTracing;
            isolation::ProcessLimits limits;
            limits.cpuSeconds = 5;
            limits.wallSeconds = 10;
            limits.processes = 4;
            isolation::ProcessResult result = sandbox->run(request, limits);
            EXPECT_EQ(result.termination, isolation::Termination::Exited) << row.what;
            EXPECT_EQ(result.exitCode, 0) << row.what << ": " << result.standardError;
            EXPECT_EQ(result.standardOutput, row.expectedOutput) << row.what;
        }
    }
}

// The exit code and the signal are the program's own wait status, whatever they look like.
TEST(IsolatedProcess, StatusesAreThoseOfTheProgramItself) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        isolation::Termination termination;
        int exitCode;
        int signal;
    } rows[] = {
        {"exit 137, the code a shell gives SIGKILL",
         HOSTILE,
         {"exit", "137"},
         isolation::Termination::Exited,
         137,
         0},
        {"exit 153, the code a shell gives SIGXFSZ",
         HOSTILE,
         {"exit", "153"},
         isolation::Termination::Exited,
         153,
         0},
        {"exit 1 after a sandbox tool's failure line",
         HOSTILE,
         {"sandbox-line"},
         isolation::Termination::Exited,
         1,
         0},
        {"exit 127", HOSTILE, {"exit", "127"}, isolation::Termination::Exited, 127, 0},
        {"a signal of its own",
         "/bin/sh",
         {"-c", "kill -SEGV $$"},
         isolation::Termination::Signaled,
         0,
         SIGSEGV},
        {"an abort",
         "/bin/sh",
         {"-c", "kill -ABRT $$"},
         isolation::Termination::Signaled,
         0,
         SIGABRT},
    };
    for (const auto& row : rows) {
        isolation::LaunchRequest request;
        request.program = row.program;
        request.arguments = row.arguments;
        request.forbidTracing = true;
        isolation::ProcessLimits limits;
        limits.cpuSeconds = 5;
        limits.wallSeconds = 10;
        isolation::ProcessResult result = sandbox->run(request, limits);
        EXPECT_EQ(result.termination, row.termination) << row.name;
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.signal, row.signal) << row.name;
    }
}

// The runner's children, and among them the zombies.
void countChildren(int& children, int& zombies) {
    children = zombies = 0;
    std::string self = std::to_string(getpid());
    DIR* processes = opendir("/proc");
    while (dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent != self) continue;
        ++children;
        if (state == "Z") ++zombies;
    }
    closedir(processes);
}

// A few hundred runs on four threads, some of which leave children behind: afterwards the
// runner has no child and no zombie.
TEST(IsolatedProcess, NothingLingersAfterManyRuns) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int run = 0; run < 75; ++run) {
                isolation::LaunchRequest request;
                request.program = HOSTILE;
                request.arguments = {run % 3 == 0 ? "leave-children" : "exit",
                                     std::to_string(thread)};
                isolation::ProcessLimits limits;
                limits.cpuSeconds = 5;
                limits.wallSeconds = 10;
                limits.processes = 8;
                isolation::ProcessResult result = sandbox->run(request, limits);
                if (result.termination != isolation::Termination::Exited) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    int children = 0, zombies = 0;
    countChildren(children, zombies);
    EXPECT_EQ(children, 0);
    EXPECT_EQ(zombies, 0);
}

// A sweep for strays runs while runs are being started, on more threads than the tests before
// used (so that slots are made too): it takes no run, and no helper making a slot, for a stray.
TEST(IsolatedProcess, SweepsForStraysLeaveStartingRunsAlone) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    std::atomic<bool> running{true};
    std::thread sweeper([&] {
        while (running) sandbox->killStrayDescendants();
    });
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&] {
            for (int run = 0; run < 25; ++run) {
                isolation::LaunchRequest request;
                request.program = HOSTILE;
                request.arguments = {"exit", "3"};
                isolation::ProcessLimits limits;
                limits.cpuSeconds = 5;
                limits.wallSeconds = 10;
                try {
                    isolation::ProcessResult result = sandbox->run(request, limits);
                    if (result.termination != isolation::Termination::Exited ||
                        result.exitCode != 3)
                        ++wrong;
                } catch (const isolation::SandboxError&) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    running = false;
    sweeper.join();
    EXPECT_EQ(wrong, 0);
}

// The program cannot be started inside the sandbox: the run never started, with exec's reason.
TEST(IsolatedProcess, ProgramThatExecCannotStartIsAStartFailure) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("no_interpreter", "#!/nonexistent/interpreter\n");
    chmod(box.file("no_interpreter").c_str(), 0755);
    box.write("not_executable", "#!/bin/sh\nexit 0\n");
    box.write("haul_data", "1 2\n");
    chmod(box.file("haul_data").c_str(), 0755);
    chmod(box.file("not_executable").c_str(), 0644);
    const struct {
        const char* name;
        std::string program;
        std::string expectedError;
    } rows[] = {
        {"an interpreter that is not there", box.file("no_interpreter"),
         "cannot execute the program: No such file or directory"},
        {"a file that is no program", box.file("haul_data"),
         "cannot execute the program: Exec format error"},
        {"no right to execute", box.file("not_executable"),
         "cannot execute the program: Permission denied"},
    };
    for (const auto& row : rows) {
        for (bool forbidTracing : {false, true}) {
            isolation::LaunchRequest request;
            request.program = row.program;
            request.forbidTracing = forbidTracing;
            isolation::ProcessResult result = sandbox->run(request, {});
            EXPECT_EQ(result.termination, isolation::Termination::StartFailed) << row.name;
            EXPECT_EQ(result.startError, row.expectedError) << row.name;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the sandbox makes the runner's own mount namespace (and, for an ordinary
    // user, a user namespace in which it is root).
    rootRunner = geteuid() == 0;
    try {
        sandbox = isolation::Sandbox::make(true);
    } catch (const isolation::SandboxError& error) {
        isolationProblem = error.what();
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    sandbox.reset();
    return result;
}
