// What the runner and the sandbox's first process (init.cpp) agree on. The runner's child makes
// the namespaces and the file system, then becomes init; init starts the program as its only
// child and stays outside the program's reach. The program's exec closes the exec pipe, which
// the runner watches itself (the program has started: no process in between has to wake up),
// and init reports the program's own wait status on the report pipe when it ends. When init
// ends, the kernel ends every other process of the sandbox's pid namespace.
#pragma once

#include <cstdint>

namespace isolation::init {

// init's end of its pipe to the runner.
constexpr int reportDescriptor = 3;
// The exec pipe's writing end: closed by the program's exec; a failure on the way writes a
// ChildFailure first.
constexpr int execDescriptor = 4;
// The program's system call filter (BPF instructions, read to the end), loaded just before its
// exec.
constexpr int filterDescriptor = 5;
// The run's control group files (cgroup.procs), one per controller; the program joins them
// just before its exec, so that the group counts the program and nothing of the sandbox's making.
constexpr int firstGroupDescriptor = 6;
constexpr int maximumGroupDescriptors = 3;
// Below this, the descriptors above; from here on nothing is inherited.
constexpr int firstFreeDescriptor = firstGroupDescriptor + maximumGroupDescriptors;

// init's command line: init UID GID GROUPS PROCESSES PROGRAM [ARGUMENT...]; UID and GID "-" when
// the program gets a user namespace of its own instead (a runner that is not root: the program is
// the runner's user, seen as namespaceUser), GROUPS the number of control group descriptors,
// PROCESSES the program's process limit (0: none; used without control groups).
constexpr int programArgument = 5;
constexpr unsigned namespaceUser = 1000;

enum class ReportKind : std::int32_t {
    SetupFailed = 1,  // the sandbox could not be made: step and error
    Ended,            // the program ended: its wait status and usage
};

// The steps of making a sandbox, named in a failure.
enum class SetupStep : std::int32_t {
    Namespaces = 1,
    Hostname,
    FileSystem,
    RootSwitch,
    StandardInput,
    StandardStreams,
    Limits,
    Filter,
    Init,
    ControlGroup,
    User,
};

// What the exec pipe carries when the program was not reached: the step (Init: the exec itself,
// the program's own failure) and errno.
struct ChildFailure {
    SetupStep step;
    std::int32_t error;
};

// One report, written in one piece (smaller than PIPE_BUF).
struct Report {
    ReportKind kind = ReportKind::SetupFailed;
    SetupStep step = SetupStep::Namespaces;
    std::int32_t error = 0;    // errno for the failures
    std::int32_t status = 0;   // the wait status, for Ended
    std::int32_t detail = -1;  // for a failed FileSystem step: the index of the mount step
    std::int64_t cpuMicroseconds = 0;
    std::int64_t peakKilobytes = 0;
};

}  // namespace isolation::init
