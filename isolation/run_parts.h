// What both kinds of run need: the clock, the pipes, the drained output, the resource limits of
// the run's child and the program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isolation/child_start.h"
#include "isolation/descriptor.h"
#include "isolation/process.h"

namespace isolation {

// A Python solution ("NAME.py") is run with this interpreter.
constexpr const char* python = "/usr/bin/python3";

// Descriptors open at once in an isolated run: more than a program of a contest needs, few
// enough that its pipe and socket buffers hold a few dozen MiB at most.
constexpr rlim_t isolatedOpenFiles = 64;

double monotonicSeconds();
bool endsWith(const std::string& text, const std::string& end);
std::string baseName(const std::string& path);
// A close-on-exec pipe; throws SandboxError when none can be made.
DescriptorPair makePipe();

// One output pipe of a run: drained into the first `limit` bytes, the rest counted.
struct Drain {
    Descriptor fd;
    std::size_t limit = 0;
    std::string kept;
    std::uint64_t total = 0;

    // Reads what is there without waiting (the descriptor is non-blocking).
    void readAvailable();
};

// The limit a run under way has reached, `elapsedSeconds` after its program started, in the
// order they count: an interruption of the runner, the CPU time, the real time (Exited: none).
Termination reachedLimit(const ProcessLimits& limits, double cpuSeconds, double elapsedSeconds);
// How long a run's watch may wait before it looks at its limits again: not past a limit, and
// often, since several processes may burn CPU at once.
int watchWaitMilliseconds(const ProcessLimits& limits, double cpuSeconds, double elapsedSeconds);

// The resource limits the run's child sets: `grouped` when a control group counts the run,
// `isolated` when it runs in a sandbox.
std::vector<ChildLimit> childLimits(const ProcessLimits& limits, bool grouped, bool isolated);

}  // namespace isolation
