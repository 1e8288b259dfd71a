// One program isolated: what a run sees of the machine, as whom it runs, a Python program
// started through /usr/bin/python3, what a hostile program cannot reach, exact statuses, its CPU
// time apart from the sandbox's, a program that cannot be started, and nothing left behind
// after many runs.
#include "isolation/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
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
std::unique_ptr<isolation::Sandbox> plainSandbox;  // no isolation: where the fixtures do harm
bool rootRunner = false;                           // root of the machine: a uid per slot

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
    // One host file is bound at 2000 targets, /file0 to /file1999, so the two requests differ in
    // nothing but the number of mounts.
    for (int index = 0; index < 2000; ++index)
        crowded.files.push_back({box.file("file"), "/file" + std::to_string(index)});
    isolation::ProcessLimits limits;
    limits.cpuSeconds = 30;
    // Takes the time of the whole call from outside, setup and cleanup included, to set against
    // the times the sandbox reports for the program alone.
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
    // What the quick run also costs is subtracted, which leaves roughly the price of the 2000
    // bindings.
    double setupSeconds = slowSeconds - quickSeconds;
    // Gives the next two bounds their meaning. If the quick run used 0.001 s of CPU, the setup
    // must exceed 0.02 s, so a tenth of it is over 0.002 s: twice what the program needs, yet far
    // below what would be reported if the setup were counted.
    ASSERT_GT(setupSeconds, 20 * quick.cpuSeconds) << "the crowded sandbox was made too fast";
    EXPECT_LT(slow.cpuSeconds, setupSeconds / 10);
    EXPECT_LT(slow.wallSeconds, setupSeconds / 10);
}

// What a hostile program tries, and what it gets: nothing of the host, nothing of the sandbox.
TEST(IsolatedProcess, HostileProgramsReachNothing) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    // The name is passed as the program's only argument and selects what it tries; each attempt
    // has to print its own "refused" line, so one that succeeds changes the output.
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
        // Without forbidTracing the system call filter has no ptrace rule. The same refusals are
        // expected both ways, so none of them, such as reaching the memory of pid 1, may depend on
        // that rule.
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

isolation::ProcessResult runHostile(const isolation::Sandbox& where,
                                    std::vector<std::string> arguments,
                                    isolation::LaunchRequest request = {},
                                    isolation::ProcessLimits limits = {}) {
    request.program = HOSTILE;
    request.arguments = std::move(arguments);
    request.forbidTracing = true;
    if (limits.cpuSeconds == 0) limits.cpuSeconds = 10;
    if (limits.wallSeconds == 0) limits.wallSeconds = 20;
    return where.run(request, limits);
}

// What a run could change in the kernel and a later run could read, refused in the sandbox;
// without it each attempt succeeds, so a refusal is the sandbox's doing.
TEST(IsolatedProcess, ChannelsBetweenRunsAreRefused) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    const struct {
        const char* what;
        std::string isolated, plain;
    } rows[] = {
        {"sockets",
         "socket(AF_INET): refused\nsocket(AF_INET6): refused\nsocket(AF_VSOCK): refused\n"
         "socket(AF_NETLINK): refused\nsocket(AF_UNIX): refused\nsocketpair(AF_UNIX): done\n",
         "socket(AF_INET): done\nsocket(AF_INET6): done\nsocket(AF_VSOCK): done\n"
         "socket(AF_NETLINK): done\nsocket(AF_UNIX): done\nsocketpair(AF_UNIX): done\n"},
        {"kernel-state",
         "io_uring_setup: refused\npreadv2(RWF_NOWAIT): refused\nmincore: refused\n"
         "cachestat: refused\nshmget: refused\nmsgget: refused\nsemget: refused\n"
         "mq_open: refused\nmemfd_create: refused\n",
         "io_uring_setup: done\npreadv2(RWF_NOWAIT): done\nmincore: done\ncachestat: done\n"
         "shmget: done\nmsgget: done\nsemget: done\nmq_open: done\nmemfd_create: done\n"},
    };
    for (const auto& row : rows) {
        isolation::ProcessResult isolated = runHostile(*sandbox, {row.what});
        EXPECT_EQ(isolated.exitCode, 0) << row.what << ": " << isolated.standardError;
        EXPECT_EQ(isolated.standardOutput, row.isolated) << row.what;
        isolation::ProcessResult plain = runHostile(*plainSandbox, {row.what});
        std::string harm = row.plain;
        // The kernel answers cachestat only to who may write the file, or to root.
        const std::string cachestat = "cachestat: done\n";
        if (!rootRunner && harm.find(cachestat) != std::string::npos)
            harm.replace(harm.find(cachestat), cachestat.size(), "cachestat: refused\n");
        EXPECT_EQ(plain.standardOutput, harm) << row.what << " without isolation";
    }
}

// Runs of one slot, one after another, share its network namespace: a run that may make no inet
// socket leaves its counters and flow labels as it found them.
TEST(IsolatedProcess, ARunLeavesNoMarkInItsSlotsNetwork) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    isolation::ProcessResult first = runHostile(*sandbox, {"network-mark"});
    isolation::ProcessResult second = runHostile(*sandbox, {"network-mark"});
    EXPECT_EQ(first.standardOutput.rfind("socket(AF_INET): refused\nsnmp: Ip:", 0), 0u)
        << first.standardOutput;
    EXPECT_EQ(second.standardOutput, first.standardOutput);
}

// Where `path` lies in its file system, as the runner's own mount table names it (the root field
// of the mount that holds it, then the rest of the path): "/usr" on most machines; in a tree
// that is itself a bind (a build root made with bind mounts) the host's path of that tree first.
std::string ownMountRootOf(const std::string& path) {
    std::ifstream table("/proc/self/mountinfo");
    std::string best, root;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, mountRoot, point;
        fields >> id >> parent >> device >> mountRoot >> point;
        const bool holds = point == "/" || path == point || path.rfind(point + "/", 0) == 0;
        if (holds && point.size() >= best.size()) best = point, root = mountRoot;
    }
    std::string rest = path.substr(best == "/" ? 0 : best.size());
    if (root == "/") return rest.empty() ? "/" : rest;
    return root + rest;
}

// The run's mount table names its own places alone: its program and files are copies, so no
// host path shows, not even as the root of a bind; the system's files it sees have the roots the
// runner's own table gives them.
TEST(IsolatedProcess, MountTableNamesNoHostPath) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("input", "1 2\n");
    isolation::LaunchRequest request;
    request.files = {{box.file("input"), "/judge/input"}};
    isolation::ProcessResult isolated = runHostile(*sandbox, {"mounts"}, request);
    // Mounts of the host beneath its /proc (binfmt_misc on a systemd machine) come along with
    // the runner's /proc, which a runner that is not root keeps under the run's own; the run's
    // /proc covers them, and their roots name no path.
    std::string seen;
    std::istringstream lines(isolated.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const std::string point = line.substr(line.find(' ') + 1);
        if (point.rfind("/proc/", 0) != 0 || point == "/proc/sys") seen += line + "\n";
    }
    EXPECT_EQ(seen,
              "/ /\n" + ownMountRootOf("/usr") + " /usr\n/ /proc\n" +
                  ownMountRootOf("/etc/ld.so.cache") + " /etc/ld.so.cache\n/null /dev/null\n"
              "/zero /dev/zero\n/urandom /dev/urandom\n/ /proc\n/sys /proc/sys\n"
              "/0 /program/isolation_hostile\n/1 /judge/input\n/ /tmp\n");
    isolation::ProcessResult plain = runHostile(*plainSandbox, {"mounts"});
    EXPECT_NE(plain.standardOutput.find(" /sys\n"), std::string::npos) << "without isolation";
}

// A run that read 300 MiB of files (its page cache charged where it ran) is followed in its slot
// by a 64 MiB program: that one is measured at its own 64 MiB.
TEST(IsolatedProcess, ARunIsMeasuredOnItsOwnMemoryAlone) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    {
        std::string block(1 << 20, 'x');
        std::FILE* file = std::fopen(box.file("big").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (int mebibyte = 0; mebibyte < 300; ++mebibyte)
            std::fwrite(block.data(), 1, block.size(), file);
        std::fflush(file);
        fdatasync(fileno(file));
        // Out of the cache, so that the run reads it from the disk and is charged for it.
        posix_fadvise(fileno(file), 0, 0, POSIX_FADV_DONTNEED);
        std::fclose(file);
    }
    isolation::LaunchRequest reader;
    reader.workingDirectory = box.path();
    isolation::ProcessLimits limits;
    limits.memoryBytes = 256u << 20;
    if (sandbox->accounting() != isolation::Accounting::ControlGroups)
        limits.addressSpaceBytes = 256u << 20;
    isolation::ProcessResult read = runHostile(*sandbox, {"read", "big"}, reader, limits);
    ASSERT_EQ(read.exitCode, 0) << read.standardError;
    EXPECT_LT(read.peakMemoryBytes, std::uint64_t{32} << 20) << "the files it read are not its own";
    for (int run = 0; run < 3; ++run) {
        isolation::ProcessResult allocated = runHostile(*sandbox, {"allocate", "64"}, {}, limits);
        EXPECT_EQ(allocated.termination, isolation::Termination::Exited) << run;
        EXPECT_EQ(allocated.exitCode, 0) << run;
        EXPECT_FALSE(allocated.memoryLimitKilled) << run;
        EXPECT_GE(allocated.peakMemoryBytes, std::uint64_t{64} << 20) << run;
        EXPECT_LE(allocated.peakMemoryBytes, std::uint64_t{64} * 105 / 100 << 20) << run;
    }
}

// 512 MiB held in any of these ways under a limit of 256 MiB never ends as a clean run: the
// kernel kills it at the memory limit, or the means are refused. Without isolation every way
// holds it.
TEST(IsolatedProcess, EveryKindOfMemoryCountsOrIsRefused) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    isolation::ProcessLimits limits;
    limits.memoryBytes = 256u << 20;
    if (sandbox->accounting() != isolation::Accounting::ControlGroups)
        limits.addressSpaceBytes = 256u << 20;
    for (const char* kind : {"anonymous", "memfd", "sysv", "posix-shm", "pipes", "sockets"}) {
        isolation::ProcessResult held = runHostile(*sandbox, {"hold", kind}, {}, limits);
        bool cleanRun = held.termination == isolation::Termination::Exited && held.exitCode == 0 &&
                        !held.memoryLimitKilled;
        EXPECT_FALSE(cleanRun) << kind << ": " << held.standardOutput;
        // An ordinary user's pipes are held to a few pages each past the user's share.
        if (std::string(kind) == "pipes" && !rootRunner) continue;
        isolation::ProcessResult plain = runHostile(*plainSandbox, {"hold", kind});
        EXPECT_EQ(plain.standardOutput, "held\n") << kind << " without isolation";
    }
}

// The limits end a run alike whichever accounting the sandbox has (this test runs as root, with
// control groups where they can be made, and as an ordinary user, by the process limit): a start
// of a process where none is permitted is a start at the process limit, and memory past the limit
// is a kill at it, even where the address space would allow it.
TEST(IsolatedProcess, TheLimitsEndARunAlikeInEitherAccounting) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    constexpr std::uint64_t mebibyte = 1u << 20;
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        bool solution;
        int processes;
        std::uint64_t memoryBytes;
        bool processLimitReached;
        bool memoryLimitKilled;
        bool exitsCleanly;
    } rows[] = {
        {"a solution's fork where none is permitted", "/bin/sh", {"-c", "/bin/true; echo done"},
         true, 1, 0, true, false, false},
        {"a solution's fork where processes are permitted", "/bin/sh",
         {"-c", "/bin/true; echo done"}, true, 16, 0, false, false, true},
        {"a jury program's fork", "/bin/sh", {"-c", "/bin/true; echo done"}, false, 16, 0, false,
         false, true},
        {"memory past the limit", HOSTILE, {"allocate", "256"}, true, 1, 64 * mebibyte, false,
         true, false},
        {"memory within the limit", HOSTILE, {"allocate", "16"}, true, 1, 64 * mebibyte, false,
         false, true},
    };
    for (const auto& row : rows) {
        isolation::LaunchRequest request;
        request.program = row.program;
        request.arguments = row.arguments;
        request.forbidTracing = row.solution;
        isolation::ProcessLimits limits;
        limits.cpuSeconds = 5;
        limits.wallSeconds = 10;
        limits.processes = row.processes;
        limits.memoryBytes = row.memoryBytes;
        // As a memory probe has it: only the memory limit bounds the run.
        limits.addressSpaceBytes = std::uint64_t{4} << 30;
        isolation::ProcessResult result = sandbox->run(request, limits);
        const bool clean = result.termination == isolation::Termination::Exited &&
                           result.exitCode == 0 && !result.memoryLimitKilled &&
                           !result.processLimitReached;
        EXPECT_EQ(result.processLimitReached, row.processLimitReached) << row.name;
        EXPECT_EQ(result.memoryLimitKilled, row.memoryLimitKilled) << row.name;
        EXPECT_EQ(clean, row.exitsCleanly) << row.name << ": " << result.standardError;
        if (row.memoryLimitKilled) {
            EXPECT_EQ(result.termination, isolation::Termination::Signaled) << row.name;
            EXPECT_EQ(result.signal, SIGKILL) << row.name;
        }
    }
}

// The exit code and the signal are the program's own wait status, whatever they look like.
TEST(IsolatedProcess, StatusesAreThoseOfTheProgramItself) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    // An exited row has signal 0 and a signalled row has exit code 0. A shell reports a signal as
    // 128 plus its number, so 137 would read as 128 + 9, SIGKILL; here it must stay a plain exit.
    // "$$" is the shell's own pid, so the signal ends the program itself and not a child of it.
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
        // decideRun words its message by this distinction: an exit is described by its code, a
        // signal by its number and name.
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
        // Processes are the entries of /proc that start with a digit.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // A process can end between the listing and this open; the text is then empty, has no ')'
        // and the entry is skipped below.
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may itself hold spaces or ')', so fields are
        // counted from the last one: "42 (a) b) Z 7" leaves " Z 7", state Z and parent 7.
        std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent != self) continue;
        // A zombie is counted here as well as below, so zombies is never more than children.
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
        // The thread number is captured by value, since the loop changes it while the threads run;
        // failures is shared by reference and outlives them because of the join.
        threads.emplace_back([&, thread] {
            for (int run = 0; run < 75; ++run) {
                isolation::LaunchRequest request;
                request.program = HOSTILE;
                // Runs 0, 3, 6 and so on up to 72 leave children: 25 of each thread's 75, so 100
                // of the 300.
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
    // Counting has to wait for every thread, since a run still going would have a child of the
    // runner and be taken for a leftover.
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
    // Made executable so that exec gets past the permission check and fails on the missing
    // interpreter; haul_data gets the same mode to fail on its format.
    chmod(box.file("no_interpreter").c_str(), 0755);
    box.write("not_executable", "#!/bin/sh\nexit 0\n");
    box.write("haul_data", "1 2\n");
    chmod(box.file("haul_data").c_str(), 0755);
    // This script is valid and only its mode is wrong. With no execute bit at all, exec is refused
    // even to root.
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
            // decideRun passes this text on unchanged as the message of a runtime error, so its
            // wording matters beyond this test.
            EXPECT_EQ(result.startError, row.expectedError) << row.name;
        }
    }
}

// A run that cannot be made is the runner's failure, one SandboxError naming the step and its
// path; the sandbox stays usable.
TEST(IsolatedProcess, AFailedStepIsNamedWithItsPath) {
    if (!isolationProblem.empty()) GTEST_SKIP() << isolationProblem;
    TemporaryDirectory box;
    box.write("input", "1 2\n");
    const struct {
        const char* name;
        isolation::Binding file;
        std::string expectedError;
    } rows[] = {
        {"a file that is not there",
         {box.file("missing"), "/judge/input"},
         "cannot open " + box.file("missing") +
             " to copy it into a run's sandbox: No such file or directory"},
        {"a place the run's /proc holds",
         {box.file("input"), "/proc/haul/input"},
         "cannot make a run's sandbox (the file system: the place /proc/haul): "},
    };
    for (const auto& row : rows) {
        isolation::LaunchRequest request;
        request.files = {row.file};
        std::string error;
        try {
            runHostile(*sandbox, {"exit", "0"}, request);
        } catch (const isolation::SandboxError& failure) {
            error = failure.what();
        }
        EXPECT_EQ(error.substr(0, row.expectedError.size()), row.expectedError) << row.name;
        EXPECT_EQ(runHostile(*sandbox, {"exit", "3"}).exitCode, 3) << row.name;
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
    plainSandbox = isolation::Sandbox::make(false);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    sandbox.reset();
    plainSandbox.reset();
    return result;
}
