// Runs one program under limits and keeps every process it starts accounted for.
//
// Isolated (the default): the program runs under bubblewrap as an unprivileged user (uid 1000,
// no capabilities) in its own user, mount, pid, IPC, network, UTS and cgroup namespaces and a
// session of its own. It sees read-only /usr (with /bin, /lib, /lib64 as on the host), a fresh
// /proc of its own pid namespace, a minimal /dev, its own directory at /box (read-write), a /tmp
// of its own and the files the request binds read-only; nothing else of the machine. Ending
// the namespace's first process ends every process of the run however it detached, and the
// namespace dies with the runner, even when the runner is killed by SIGKILL. Its CPU time and
// peak memory are those of all its processes together, through control groups where they can
// be made; otherwise new processes are refused by a process limit inside the sandbox. What the
// sandbox took to be made is not counted: bubblewrap starts a launcher of ours (launcher.cpp),
// which tells the runner that the sandbox is ready and waits for its answer before it becomes
// the program, so the runner reads the setup's CPU time at the moment the program starts.
//
// Not isolated (only by explicit choice): the program runs in a session of its own under
// resource limits; at a limit, after the run and on an interrupt its whole group is killed, and
// descendants that left the group (re-parented to the runner, a child subreaper) are found and
// killed too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace isolation {

enum class Accounting {
    ControlGroups,  // CPU time, memory and processes of the whole run, by the kernel
    ProcessLimit,   // no control group: the main process's own usage, new processes refused
    NotIsolated,    // no sandbox at all
};

struct ProcessLimits {
    double cpuSeconds = 0;                // the run is stopped once its CPU time reaches this
    double wallSeconds = 0;               // the run is stopped once this much real time passed
    std::uint64_t memoryBytes = 0;        // 0: no limit; the whole run's memory (control groups)
    std::uint64_t stackBytes = 0;         // 0: as the runner has it
    std::uint64_t addressSpaceBytes = 0;  // 0: no limit; used only without control groups
    std::uint64_t fileSizeBytes = 0;      // 0: no limit; bounds every file the run writes
    int processes = 0;  // processes and threads at once, itself included; 0: no limit
};

// A host file seen by the program at `target` (isolated), read-only.
struct Binding {
    std::string source;
    std::string target;
};

struct LaunchRequest {
    std::string program;  // absolute path; a path ending in ".py" is run with /usr/bin/python3
    std::vector<std::string> arguments;  // refer to files by visiblePath()
    // The run's own directory, where it starts: bound read-write at /box when isolated.
    // Empty: isolated, a read-only root; not isolated, the runner's own directory.
    std::string workingDirectory;
    // A directory of the run's own seen as /tmp (isolated); empty: a small private tmpfs.
    std::string temporaryDirectory;
    std::vector<Binding> files;
    std::string standardInput;  // a host path; empty: /dev/null
    // Standard output and error are pipes the runner drains while the run goes on, so that
    // they never block it; this much of each is kept.
    std::size_t keptOutputBytes = 4096;
    bool keepSanitizerOptions = false;  // pass ASAN_OPTIONS and UBSAN_OPTIONS on (jury programs)
    // Isolated: no ptrace inside the sandbox (a seccomp filter), so that the program cannot
    // stop or steer the sandbox's first process. Jury programs keep it: a leak check needs it.
    bool forbidTracing = false;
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
    bool memoryLimitKilled = false;    // the kernel killed a process of the run at the memory limit
    bool memoryLimitReached = false;   // its memory reached the limit at some point
    bool processLimitReached = false;  // a new process or thread was refused at the limit
    std::string standardOutput;        // the first keptOutputBytes
    std::string standardError;
    std::uint64_t standardOutputBytes = 0;  // all it wrote there
    std::uint64_t standardErrorBytes = 0;
    std::string startError;  // for StartFailed
};

// The path under which a run sees a host file: its target when isolated, else its source.
std::string visiblePath(const Binding& binding);

// Starts the program, drains its standard output and error, waits until it ends or reaches a
// limit, then ends every process of the run. Safe to call from several threads at once.
ProcessResult runProcess(const LaunchRequest& request, const ProcessLimits& limits);

// Chooses how runs are made, once, before any other thread starts: checks that isolation works
// here (empty result) or says in one line why not; with `isolate` false nothing is isolated.
// Also makes the runner the subreaper of its descendants and routes SIGINT, SIGTERM and SIGHUP
// to a watcher thread that kills every running process.
std::string installProcessGuard(bool isolate = true);

// How runs are accounted for (after installProcessGuard).
Accounting accounting();

// True once the runner got SIGINT, SIGTERM or SIGHUP.
bool interruptRequested();

// The signal that interrupted the runner (0 when none did).
int interruptSignal();

// Kills and reaps every inherited descendant that is not a process the runner is running now.
void killStrayDescendants();

// The runner's own file-system space for a run: a size-limited tmpfs at `directory` (an empty
// directory) when isolated, so that everything the run writes counts against `bytes` and is gone
// with it; nothing when not isolated. Throws std::runtime_error when the space cannot be made.
void makeRunSpace(const std::string& directory, std::uint64_t bytes);
// Whether a run filled its space.
bool runSpaceFull(const std::string& directory);
void removeRunSpace(const std::string& directory);

// Removes the control groups of this runner (at its end).
void releaseProcessGuard();

}  // namespace isolation
