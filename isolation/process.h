// Runs one program in a session of its own (so a process group of its own, without a controlling
// terminal) under limits, and keeps every process the runner starts accounted for: at a limit,
// after the run and on an interrupt the whole group is killed, and descendants that left the group
// (re-parented to the runner, which is a child subreaper) are found and killed too. CPU time and
// peak memory come from the finished process's own resource usage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace isolation {

struct ProcessLimits {
    double cpuSeconds = 0;                // the run is stopped once its CPU time reaches this
    double wallSeconds = 0;               // the run is stopped once this much real time passed
    std::uint64_t addressSpaceBytes = 0;  // 0: no limit
    std::uint64_t fileSizeBytes = 0;      // 0: no limit; bounds every file the run writes
    bool forbidNewProcesses = false;      // enforced by the kernel only for users other than root
};

struct LaunchRequest {
    std::string program;  // absolute path
    std::vector<std::string> arguments;
    std::string workingDirectory;  // empty: the runner's own
    std::string standardInput;     // empty: /dev/null
    std::string standardOutput;    // empty: /dev/null
    std::string standardError;     // empty: /dev/null
};

enum class Termination {
    Exited,       // ended by itself with an exit code
    Signaled,     // ended by a signal it did not get from the runner
    CpuLimit,     // stopped by the runner at the CPU limit
    WallLimit,    // stopped by the runner at the wall-clock limit
    Interrupted,  // stopped because the runner was interrupted
    StartFailed,  // could not be started at all
};

struct ProcessResult {
    Termination termination = Termination::StartFailed;
    int exitCode = 0;  // for Exited
    int signal = 0;    // for Signaled
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::uint64_t peakMemoryBytes = 0;
    std::string startError;  // for StartFailed
};

// Starts the program, waits until it ends or reaches a limit, kills its whole group, and then
// kills whatever descendants the runner inherited. Safe to call from several threads at once.
ProcessResult runProcess(const LaunchRequest& request, const ProcessLimits& limits);

// Makes the runner the subreaper of its descendants and routes SIGINT, SIGTERM and SIGHUP to a
// watcher thread that kills every running group. Call once, before any other thread starts.
void installProcessGuard();

// True once the runner got SIGINT, SIGTERM or SIGHUP.
bool interruptRequested();

// The signal that interrupted the runner (0 when none did).
int interruptSignal();

// Kills and reaps every inherited descendant that is not a process the runner is running now.
void killStrayDescendants();

// Whether the kernel enforces a process limit for the user the runner runs as.
bool processLimitEnforced();

}  // namespace isolation
