// What both kinds of run need.
#include "isolation/run_parts.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "host/interrupts.h"
#include "isolation/messages.h"
#include "isolation/sandbox.h"

namespace isolation {

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

DescriptorPair makePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw SandboxError(messages::withReason(messages::cannotMakePipe(), errno));
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

void Drain::readAvailable() {
    if (!fd.valid()) return;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got > 0) {
            total += static_cast<std::uint64_t>(got);
            if (kept.size() < limit)
                kept.append(buffer, std::min<std::size_t>(limit - kept.size(), got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) fd.reset();  // every writer is gone
        return;
    }
}

Termination reachedLimit(const ProcessLimits& limits, double cpuSeconds, double elapsedSeconds) {
    if (host::interruptRequested()) return Termination::Interrupted;
    if (limits.cpuSeconds > 0 && cpuSeconds >= limits.cpuSeconds) return Termination::CpuLimit;
    if (limits.wallSeconds > 0 && elapsedSeconds >= limits.wallSeconds)
        return Termination::WallLimit;
    return Termination::Exited;
}

int watchWaitMilliseconds(const ProcessLimits& limits, double cpuSeconds, double elapsedSeconds) {
    double untilLimit = 0.02;
    if (limits.cpuSeconds > 0) untilLimit = std::min(untilLimit, limits.cpuSeconds - cpuSeconds);
    if (limits.wallSeconds > 0)
        untilLimit = std::min(untilLimit, limits.wallSeconds - elapsedSeconds);
    return std::clamp(static_cast<int>(untilLimit * 1000) + 1, 1, 20);
}

std::vector<ChildLimit> childLimits(const ProcessLimits& limits, bool grouped, bool isolated) {
    std::vector<ChildLimit> result{{RLIMIT_CORE, 0, 0}};
    if (limits.cpuSeconds > 0) {
        // A backstop only: the runner stops the run at the exact CPU limit itself; this catches
        // a process that escaped the runner's watch.
        rlim_t cpu = static_cast<rlim_t>(std::ceil(limits.cpuSeconds)) + 1;
        result.push_back({RLIMIT_CPU, cpu, cpu + 1});
    }
    if (limits.stackBytes > 0)
        result.push_back({RLIMIT_STACK, limits.stackBytes, limits.stackBytes});
    // With a control group the kernel counts the memory of the whole run; only without one does
    // the address space stand in for it.
    if (limits.addressSpaceBytes > 0 && !grouped)
        result.push_back({RLIMIT_AS, limits.addressSpaceBytes, limits.addressSpaceBytes});
    if (limits.fileSizeBytes > 0)
        result.push_back({RLIMIT_FSIZE, limits.fileSizeBytes, limits.fileSizeBytes});
    // Isolated, a run has few descriptors: the memory it can hold in pipe and socket buffers,
    // which no address-space limit sees, stays small.
    if (isolated) result.push_back({RLIMIT_NOFILE, isolatedOpenFiles, isolatedOpenFiles});
    // Not isolated, a process limit holds for the runner's user (and not at all for root);
    // isolated without a control group, init sets it for the program's user alone.
    if (limits.processes > 0 && !grouped && !isolated) {
        rlim_t processes = static_cast<rlim_t>(limits.processes);
        result.push_back({RLIMIT_NPROC, processes, processes});
    }
    return result;
}

}  // namespace isolation
