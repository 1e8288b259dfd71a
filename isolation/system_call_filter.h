// The seccomp filters of the runs, made once with libseccomp and loaded by each run's child
// before its exec. Every run: no new namespaces (a run that made a user namespace would be root
// in it), no kernel keyrings (a user's keyring outlives the run, under a uid the slot's next run
// has too), no file watches and no file locks (both would let runs see each other through the
// system files they share read-only; a lock is granted without effect). A solution's run also
// cannot trace: ptrace fails.
#pragma once

#include <linux/filter.h>

#include <string>
#include <vector>

namespace isolation {

struct SystemCallFilter {
    std::vector<sock_filter> instructions;
};

// Throws std::runtime_error when libseccomp cannot make the filter.
SystemCallFilter makeSystemCallFilter(bool forbidTracing);

// In a child before exec (async-signal-safe): no new privileges, then the filter. False with
// errno set when the kernel refuses it.
bool loadSystemCallFilter(const SystemCallFilter& filter);

}  // namespace isolation
