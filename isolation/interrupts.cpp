// The interrupt watcher and the registry of running processes.
#include "isolation/interrupts.h"

#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace isolation {
namespace {

std::mutex registryMutex;
std::set<pid_t> runningProcesses;
std::atomic<int> receivedSignal{0};
std::once_flag watcherStarted;

void watch(sigset_t signals) {
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        receivedSignal = signal;
        std::lock_guard<std::mutex> lock(registryMutex);
        // A sandbox's first process takes its whole pid namespace along; a process that is not
        // isolated leads a process group of its own.
        for (pid_t pid : runningProcesses) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
    }
}

}  // namespace

void watchInterrupts() {
    std::call_once(watcherStarted, [] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::thread(watch, signals).detach();
    });
}

bool interruptRequested() { return receivedSignal != 0; }

int interruptSignal() { return receivedSignal; }

void unregisterProcess(pid_t pid) {
    std::lock_guard<std::mutex> lock(registryMutex);
    runningProcesses.erase(pid);
}

bool isRegistered(pid_t pid) {
    std::lock_guard<std::mutex> lock(registryMutex);
    return runningProcesses.count(pid) > 0;
}

namespace detail {
void lockRegistry() { registryMutex.lock(); }
void unlockRegistry() { registryMutex.unlock(); }
void registerLocked(pid_t pid) { runningProcesses.insert(pid); }
}  // namespace detail

}  // namespace isolation
