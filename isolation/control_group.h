// Accounting of a whole run through the kernel's control groups (the v1 cpuacct, memory and pids
// controllers; where none of them is mounted, the unified v2 hierarchy when the runner's own group
// can hand cpu, memory and pids on to groups below it): the CPU time and peak memory of every
// process of the run together, a memory limit that the kernel enforces (a run past it is killed and
// counted), and a limit on the number of processes. The runner's groups live under the groups it
// was started in, one directory per session (`haul-runner-<pid>`) and one per run inside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace isolation {

// Makes this runner's session groups; false when no control group can be made here (no v1
// controllers, or no right to make groups). Removes first the session groups of runners that
// are no longer alive. Call once, before any run.
bool prepareControlGroups();

// Removes the session groups (every run's group is gone by then).
void removeControlGroups();

class RunGroup {
  public:
    // A fresh group for one run; nullptr when the session has no groups.
    static std::unique_ptr<RunGroup> make(std::uint64_t memoryLimitBytes, int processLimit);
    ~RunGroup();
    RunGroup(const RunGroup&) = delete;
    RunGroup& operator=(const RunGroup&) = delete;

    // Moves the calling process into the group. Only async-signal-safe calls: it runs in a
    // forked child of a process with threads.
    bool joinFromChild() const noexcept;

    double cpuSeconds() const;
    std::uint64_t peakMemoryBytes() const;
    bool memoryLimitKilled() const;  // the kernel killed a process of the run at the limit
    bool memoryLimitReached() const;
    bool processLimitReached() const;  // a fork or a thread was refused at the limit
    // Kills every process still in the group (they are leaving anyway once the sandbox ended).
    void killAll() const;

  private:
    RunGroup() = default;
    bool unified_ = false;
    std::vector<std::string> directories_;  // one per controller (v1), or the one group (v2)
    std::vector<std::string> procsFiles_;
    std::string cpuDirectory_, memoryDirectory_, pidsDirectory_;
};

}  // namespace isolation
