// What the runner and the sandbox's first process (init.cpp) agree on. The runner's child makes
// the namespaces and the file system, then becomes init; init starts the program as its only
// child, stays outside the program's reach, and reports to the runner on one pipe: that the
// program started, and the program's own wait status when it ends. When init ends, the kernel
// ends every other process of the sandbox's pid namespace.
#pragma once

#include <cstdint>

namespace isolation::init {

// init's end of its pipe to the runner.
constexpr int reportDescriptor = 3;
// The run's control group files (cgroup.procs), one per controller; the program joins them
// just before its exec, so that the group counts the program and nothing of the sandbox's making.
constexpr int firstGroupDescriptor = 4;
constexpr int maximumGroupDescriptors = 3;
// Below this, the descriptors above; from here on nothing is inherited.
constexpr int firstFreeDescriptor = firstGroupDescriptor + maximumGroupDescriptors;

// init's command line: init UID GID GROUPS PROGRAM [ARGUMENT...]; UID and GID "-" when the
// program keeps init's user (a user namespace of the run's own), GROUPS the number of control
// group descriptors.
constexpr int programArgument = 4;

enum class ReportKind : std::int32_t {
    SetupFailed = 1,  // the sandbox could not be made: step and error
    ExecFailed,       // the program could not be started: error
    Started,          // the program runs
    Ended,            // the program ended: its wait status and usage
};

// The steps of making a sandbox, named in a failure.
enum class SetupStep : std::int32_t {
    Namespaces = 1,
    UserMap,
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

// One report, written in one piece (smaller than PIPE_BUF).
struct Report {
    ReportKind kind = ReportKind::SetupFailed;
    SetupStep step = SetupStep::Namespaces;
    std::int32_t error = 0;   // errno for the failures
    std::int32_t status = 0;  // the wait status, for Ended
    std::int64_t cpuMicroseconds = 0;
    std::int64_t peakKilobytes = 0;
};

}  // namespace isolation::init
