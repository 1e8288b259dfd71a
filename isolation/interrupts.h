// The runner's interrupts (SIGINT, SIGTERM, SIGHUP): a watcher thread records the signal and kills
// every process a run is running, so that no run outlives an interrupted runner. Signals belong
// to the whole process, so this is the one part of isolation that is process-wide.
#pragma once

#include <sys/types.h>

namespace isolation {

// Routes the signals to the watcher; called once by the first sandbox made, before any thread.
void watchInterrupts();

// True once the runner got SIGINT, SIGTERM or SIGHUP.
bool interruptRequested();

// The signal that interrupted the runner (0 when none did).
int interruptSignal();

// The processes being run, which the watcher kills and a sweep for strays leaves alone. A
// process is registered before any sweep can see it: `start` runs under the registry's lock.
template <typename Start>
pid_t startRegistered(Start start);
void unregisterProcess(pid_t pid);
bool isRegistered(pid_t pid);

namespace detail {
void lockRegistry();
void unlockRegistry();
void registerLocked(pid_t pid);
}  // namespace detail

template <typename Start>
pid_t startRegistered(Start start) {
    detail::lockRegistry();
    pid_t pid = interruptRequested() ? 0 : start();
    if (pid > 0) detail::registerLocked(pid);
    detail::unlockRegistry();
    return pid;
}

}  // namespace isolation
