// The interrupt watcher and the registry of running processes.
#include "host/interrupts.h"

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace host {
namespace {

std::mutex registryMutex;
std::set<pid_t> runningProcesses;
// The starts under way, by ticket; tickets are handed out in order under registryMutex.
std::set<std::uint64_t> startsUnderWay;
std::uint64_t lastTicket = 0;
std::condition_variable startEnded;
std::atomic<int> receivedSignal{0};
std::once_flag watcherStarted;
std::atomic<bool> watching{false};

// Until every start up to `ticket` has ended.
void waitForStartsUpTo(std::unique_lock<std::mutex>& lock, std::uint64_t ticket) {
    startEnded.wait(lock,
                    [&] { return startsUnderWay.empty() || *startsUnderWay.begin() > ticket; });
}

void watch(sigset_t signals) {
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        receivedSignal = signal;
        std::unique_lock<std::mutex> lock(registryMutex);
        // Starts under way finish and register first; later ones see the interrupt.
        waitForStartsUpTo(lock, lastTicket);
        // A sandbox's first process takes its whole pid namespace along; a run that is not
        // isolated, and a tool started while the watcher runs, lead a process group of their own.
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
        watching = true;
    });
}

bool interruptsWatched() { return watching; }

bool interruptRequested() { return receivedSignal != 0; }

int interruptSignal() { return receivedSignal; }

void unregisterProcess(pid_t pid) {
    std::lock_guard<std::mutex> lock(registryMutex);
    runningProcesses.erase(pid);
}

std::vector<pid_t> unregisteredAmong(const std::vector<pid_t>& children) {
    std::unique_lock<std::mutex> lock(registryMutex);
    // A child listed was started by a start that had its ticket by then.
    waitForStartsUpTo(lock, lastTicket);
    std::vector<pid_t> strays;
    for (pid_t pid : children) {
        if (runningProcesses.count(pid) == 0) strays.push_back(pid);
    }
    return strays;
}

namespace detail {

std::uint64_t enterStart() {
    std::lock_guard<std::mutex> lock(registryMutex);
    if (interruptRequested()) return 0;
    startsUnderWay.insert(++lastTicket);
    return lastTicket;
}

void leaveStart(std::uint64_t ticket, pid_t pid) {
    std::lock_guard<std::mutex> lock(registryMutex);
    if (pid > 0) runningProcesses.insert(pid);
    startsUnderWay.erase(ticket);
    startEnded.notify_all();
}

}  // namespace detail

}  // namespace host
