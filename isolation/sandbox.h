// The sandbox: what every run of a command is made in, made once by the command and handed to
// whatever runs programs. A run is one program under limits, with every process it starts
// accounted for and ended with it.
//
// Isolated (the default): each run gets a mount, pid, IPC and UTS namespace of its own (and,
// when the runner is not root, a user namespace of its own), made directly by the runner's child,
// and its slot's network namespace, where it may make only local sockets; its mount namespace is a
// copy of its slot's, which is built once. It sees read-only /usr (with /bin, /lib, /lib64 as on
// the host), /etc/ld.so.cache, a fresh /proc of its own pid namespace with /proc/sys read-only, no
// /sys, three devices, its own directory at /box (read-write), a /tmp of its own and read-only
// copies of its program and the request's files; nothing else of the machine. What a run could
// change in the kernel and another run read is refused (system_call_filter.h). The program runs as
// an unprivileged host user without capabilities: with a root runner, a uid of its own per slot
// (see sandboxUidBase); otherwise the runner's own uid, mapped to 1000 in the run's user namespace.
// The sandbox's first process (init.cpp) starts the program, reports its exact wait status and
// takes every process of the run along when it ends. Runs are made in slots, one per run at a time:
// a slot has its uid and a control group reused by its runs one after another; CPU time and peak
// memory are those of all the program's processes together through the slot's control group where
// control groups can be made, otherwise the program's own with new processes refused by a process
// limit. The real-time clock and the CPU time start at the program's exec: making the sandbox is
// not the run's.
//
// Not isolated (only by explicit choice): the program runs in a session of its own under resource
// limits; at a limit, after the run and on an interrupt its whole group is killed, and descendants
// that left the group (re-parented to the runner, a child subreaper) are found and killed too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "isolation/process.h"
#include "isolation/sandbox_error.h"

namespace isolation {

// With a root runner, slot N runs as uid and gid sandboxUidBase + N: far above any account and
// any subordinate range a distribution hands out.
constexpr uid_t sandboxUidBase = 2100000000;

// How an isolated sandbox accounts its runs: through control groups where they can be made, else
// by the process limit (Best), or by the process limit whatever the machine allows.
enum class AccountingChoice { Best, ProcessLimit };

class Sandbox {
  public:
    // The runner's sandbox, made before any other thread starts (it gives the runner a mount
    // namespace of its own). With `isolate` false nothing is isolated. Throws SandboxError, one
    // line naming the cause, when runs cannot be isolated here. Also makes the runner the
    // subreaper of its descendants and starts the interrupt watcher.
    // `choice` ProcessLimit accounts the runs by the process limit even where control groups
    // could be made, so that the two can be compared on one machine.
    static std::unique_ptr<Sandbox> make(bool isolate,
                                         AccountingChoice choice = AccountingChoice::Best);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Starts the program, drains its standard output and error, waits until it ends or reaches a
    // limit, then ends and reaps every process of the run. Safe from several threads at once.
    // Throws SandboxError when the run cannot be made.
    ProcessResult run(const LaunchRequest& request, const ProcessLimits& limits) const;

    bool isolated() const;
    Accounting accounting() const;
    // The path under which a run sees a host file: its target when isolated, else its source.
    std::string visiblePath(const Binding& binding) const;

    // A run's file-system space: a size-limited tmpfs at `directory` (an empty directory) when
    // isolated, so that everything the run writes counts against `bytes` and is gone with it;
    // nothing when not isolated. Throws SandboxError when the space cannot be made.
    void makeRunSpace(const std::string& directory, std::uint64_t bytes) const;
    // Whether a run filled its space.
    bool runSpaceFull(const std::string& directory) const;
    void removeRunSpace(const std::string& directory) const;

    // Kills and reaps every child of the runner that no run is running now.
    void killStrayDescendants() const;

    struct State;

  private:
    explicit Sandbox(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace isolation
