// The runner's interrupts (SIGINT, SIGTERM, SIGHUP): a watcher thread records the signal and kills
// every process the runner has started and registered (a sandboxed run, a run's helper, a tool),
// so that nothing it started outlives an interrupted runner. Signals belong to the whole process,
// so this is one registry for the whole process, shared by the sandbox and the tools.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace host {

// Routes the signals to the watcher; called by the first sandbox made (or a command that makes
// none), before any other thread starts. Later calls do nothing.
void watchInterrupts();

// Whether the watcher is running: then the signals reach it, not the runner's other threads.
bool interruptsWatched();

// True once the runner got SIGINT, SIGTERM or SIGHUP.
bool interruptRequested();

// The signal that interrupted the runner (0 when none did).
int interruptSignal();

// The processes being run, which the watcher kills and a sweep for strays leaves alone. Starts
// run at once from many threads (a sandbox's setup takes a millisecond; one at a time would make
// every other run wait for it); each is registered as soon as its start returns, and a sweep
// waits for the starts under way before it calls any child a stray. `start` returns the pid
// started, or -1 with errno; startRegistered returns 0, starting nothing, once the runner is
// interrupted. The caller unregisters the process once it has reaped it.
template <typename Start>
pid_t startRegistered(Start start);
void unregisterProcess(pid_t pid);

// Of `children`, listed by the caller, those that are no run's: waits first until every start
// that began before the call has registered its process.
std::vector<pid_t> unregisteredAmong(const std::vector<pid_t>& children);

namespace detail {
// A ticket of a start (0 when the runner is interrupted: then nothing is started).
std::uint64_t enterStart();
// The start of `ticket` ended, with `pid` started (registered) or not (0 or -1).
void leaveStart(std::uint64_t ticket, pid_t pid);
}  // namespace detail

template <typename Start>
pid_t startRegistered(Start start) {
    std::uint64_t ticket = detail::enterStart();
    if (ticket == 0) return 0;
    pid_t pid = start();
    int error = errno;
    detail::leaveStart(ticket, pid);
    errno = error;
    return pid;
}

}  // namespace host
