// The seccomp filters of the runs, made once with libseccomp and loaded by each run's child
// before its exec. They refuse what a contest program never needs and what would let one run
// leave a mark that another run reads, or hold memory that is not counted:
//   - new namespaces (a run that made a user namespace would be root in it);
//   - kernel keyrings (a user's keyring outlives the run, under a uid the slot's next run has);
//   - file watches and file locks (runs share the system's files read-only; a lock is granted
//     without effect);
//   - every socket but a local one (inet sockets change the counters and flow labels of the
//     slot's network namespace, which its next run would read; vsock reaches the host);
//   - io_uring (its own path to every call below), reads and writes with flags (RWF_NOWAIT tells
//     a cached page of a shared file from an uncached one, RWF_DONTCACHE drops one), the page
//     cache's residency (mincore, cachestat) and its eviction (fadvise, madvise: granted without
//     effect);
//   - SysV IPC and POSIX message queues (objects whose memory the kernel frees after the run),
//     the kernel log, performance counters, BPF, userfaultfd, the mount listing calls, memory
//     merging;
//   - for a solution also memfd (memory a run without control groups cannot count) and ptrace;
//   - for a solution that may start no process beside itself, in a run without a control group,
//     every fork, vfork and clone kills it: no process limit of the kernel refuses and counts a
//     start there, so the kill is what shows the run tried one.
#pragma once

#include "isolation/descriptor.h"

namespace isolation {

enum class FilterFor {
    Solution,
    SolutionWithoutProcesses,  // a solution, killed by SIGSYS at its first start of a process
    JuryProgram,
};

// The filter's BPF instructions in a memory file, which init's child reads and loads just before
// the program's exec (with no new privileges). Throws SandboxError when libseccomp cannot make it.
Descriptor makeSystemCallFilter(FilterFor program);

}  // namespace isolation
