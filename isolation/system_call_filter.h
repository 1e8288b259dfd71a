// The seccomp filters of the runs, made once with libseccomp and loaded by each run's child
// before its exec. Every run: no new namespaces (a run that made a user namespace would be root
// in it), no kernel keyrings (a user's keyring outlives the run, under a uid the slot's next run
// has too), no file watches and no file locks (both would let runs see each other through the
// system files they share read-only; a lock is granted without effect). A solution's run also
// cannot trace: ptrace fails.
#pragma once

#include "isolation/descriptor.h"

namespace isolation {

// The filter's BPF instructions in a memory file, which init's child reads and loads just before
// the program's exec (with no new privileges). Throws std::runtime_error when libseccomp cannot
// make it.
Descriptor makeSystemCallFilter(bool forbidTracing);

}  // namespace isolation
