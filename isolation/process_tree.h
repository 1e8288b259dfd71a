// The process tree of runs that have no control group: the CPU time and peak memory of a process
// and its live descendants, read from /proc while they run, and the sweep that ends the
// descendants that left a run (the runner is their subreaper, so they come back to it).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace isolation {

std::vector<pid_t> childrenOf(pid_t pid);
double processCpuSeconds(pid_t pid);
// A process and its live descendants.
double treeCpuSeconds(pid_t pid, int depth = 0);
std::uint64_t treePeakMemoryBytes(pid_t pid, int depth = 0);
// What they hold resident together now, a shared page counted once.
std::uint64_t treeResidentMemoryBytes(pid_t pid, int depth = 0);
// The runner's own children.
std::vector<pid_t> childrenOfRunner();
// Kills and reaps every child of the runner that is not a process some run is running now.
void killStrayDescendants();

}  // namespace isolation
