// Accounting of a whole run through the kernel's control groups (the v1 cpuacct, memory and pids
// controllers; where none of them is mounted, the unified v2 hierarchy when the runner's own group
// can hand memory and pids on to groups below it): the CPU time and peak memory of every
// process of the run together, a memory limit that the kernel enforces (a run past it is killed and
// counted), and a limit on the number of processes. The runner's groups live under the groups it
// was started in (v2: below the nearest group that may hand the controllers on, see
// control_group.cpp): one directory per runner (`haul-runner-<pid>`) and one per sandbox slot
// inside it, reused by the slot's runs one after another; only the memory group is made anew for
// a run, where the last run's charges outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isolation/descriptor.h"

namespace isolation {

class SlotGroup;

class ControlGroups {
  public:
    // This runner's groups; nullptr when no control group can be made here (no controllers, or
    // no right to make groups). Removes first the groups of runners that are no longer alive.
    static std::unique_ptr<ControlGroups> make();
    ~ControlGroups();  // removes the runner's groups, killing what is left in them
    ControlGroups(const ControlGroups&) = delete;
    ControlGroups& operator=(const ControlGroups&) = delete;

    // The group of one slot; nullptr when it cannot be made.
    std::unique_ptr<SlotGroup> makeSlot(int slot);

  private:
    ControlGroups() = default;
    bool unified_ = false;
    std::vector<std::string> sessions_;  // one per controller (v1), or the one group (v2)
    // v2: the group the runner was started in, where it moved itself into its session's leaf
    // `runner` so that this group could hand the controllers on; empty where it did not move.
    std::string startedIn_;
};

class SlotGroup {
  public:
    ~SlotGroup();
    SlotGroup(const SlotGroup&) = delete;
    SlotGroup& operator=(const SlotGroup&) = delete;

    // Readies the group for the slot's next run: empty (what a run left is killed and waited
    // for), a memory group of its own (nothing the last run left charged counts), its counters
    // back at zero (or noted, where the kernel cannot reset them), its memory and process limits
    // set. False when it cannot.
    bool prepare(std::uint64_t memoryLimitBytes, int processLimit);
    // Where the last failure of prepare() was: a group's directory or file.
    const std::string& failedAt() const { return failedAt_; }
    // Open cgroup.procs files; a process joins by writing "0" on each.
    std::vector<int> joinDescriptors() const;

    double cpuSeconds() const;
    std::uint64_t peakMemoryBytes() const;  // without the page cache of files the run read
    bool memoryLimitKilled() const;         // the kernel killed a process of the run at the limit
    bool memoryLimitReached() const;
    bool processLimitReached() const;  // a fork or a thread was refused at the limit
    // Kills every process still in the group; true once it is empty.
    bool killAll() const;
    bool empty() const;

  private:
    friend class ControlGroups;
    SlotGroup() = default;
    bool open();
    bool renewMemoryGroup();  // control groups v1: a fresh memory group, its limit unset
    bool noteFailure(const std::string& path);  // false, with the path noted
    bool noteWrite(const std::string& path, const std::string& text);
    bool unified_ = false;
    std::vector<std::string> directories_;  // one per controller (v1), or the one group (v2)
    std::vector<Descriptor> join_;
    std::string cpuDirectory_, memoryDirectory_, pidsDirectory_;
    std::uint64_t memoryLimit_ = ~std::uint64_t{0};
    int processLimit_ = -1;
    std::string failedAt_;
    std::uint64_t killsBefore_ = 0, refusalsBefore_ = 0, limitHitsBefore_ = 0;
};

}  // namespace isolation
