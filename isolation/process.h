// What a run is asked to do and what came of it: the program, its files and limits, and its end
// as the kernel reported it. The sandbox (sandbox.h) makes runs of these.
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
    // Isolated: no ptrace inside the sandbox (a seccomp filter): a solution cannot trace its own
    // children either. Jury programs keep it: a leak check needs it.
    bool forbidTracing = false;
};

enum class Termination {
    Exited,       // ended by itself with an exit code (its own wait status, as the kernel gave it)
    Signaled,     // ended by a signal it did not get from the runner
    CpuLimit,     // stopped by the runner at the CPU limit
    WallLimit,    // stopped by the runner at the wall-clock limit
    Interrupted,  // stopped because the runner was interrupted
    StartFailed,  // the program could not be started (its exec failed: the program's fault)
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

}  // namespace isolation
