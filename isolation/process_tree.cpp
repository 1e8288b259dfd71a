// Reading the process tree from /proc.
#include "isolation/process_tree.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "host/interrupts.h"

namespace isolation {
using host::unregisteredAmong;

namespace {

std::mutex sweepMutex;

void readPids(const std::string& path, std::vector<pid_t>& pids) {
    std::ifstream file(path);
    long pid;
    while (file >> pid) pids.push_back(static_cast<pid_t>(pid));
}

}  // namespace

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* directory = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(directory)) {
            if (entry->d_name[0] == '.') continue;
            readPids(tasks + "/" + entry->d_name + "/children", children);
        }
        closedir(directory);
    }
    return children;
}

double processCpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec value{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &value) != 0) return 0;
    return value.tv_sec + value.tv_nsec / 1e9;
}

// The CPU time of a process and its live descendants, for runs without a control group.
double treeCpuSeconds(pid_t pid, int depth) {
    double total = processCpuSeconds(pid);
    if (depth < 8) {
        for (pid_t child : childrenOf(pid)) total += treeCpuSeconds(child, depth + 1);
    }
    return total;
}

// The largest resident peak (VmHWM) among a process and its live descendants.
std::uint64_t treePeakMemoryBytes(pid_t pid, int depth) {
    std::uint64_t peak = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    }
    if (depth < 8) {
        for (pid_t child : childrenOf(pid))
            peak = std::max(peak, treePeakMemoryBytes(child, depth + 1));
    }
    return peak;
}

// What a process and its live descendants hold resident together: the sum of their proportional
// shares (Pss), so that a page they share, as a fork leaves them, counts once.
std::uint64_t treeResidentMemoryBytes(pid_t pid, int depth) {
    std::uint64_t total = 0;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) {
            total = std::strtoull(line.c_str() + 4, nullptr, 10) * 1024;
            break;
        }
    }
    if (depth < 8) {
        for (pid_t child : childrenOf(pid)) total += treeResidentMemoryBytes(child, depth + 1);
    }
    return total;
}

// The runner's own children: from /proc/self/task/*/children where the kernel has it, else by
// the parent field of every /proc/<pid>/stat.
std::vector<pid_t> childrenOfRunner() {
    std::vector<pid_t> children;
    bool childrenListed = false;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::string path = std::string("/proc/self/task/") + entry->d_name + "/children";
            if (access(path.c_str(), R_OK) == 0) {
                childrenListed = true;
                readPids(path, children);
            }
        }
        closedir(tasks);
    }
    if (childrenListed) return children;

    pid_t self = getpid();
    if (DIR* processes = opendir("/proc")) {
        while (dirent* entry = readdir(processes)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)),
                             std::istreambuf_iterator<char>());
            std::size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(text.substr(close + 1));
            std::string state;
            long parent = 0;
            rest >> state >> parent;
            if (parent == self) children.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
        }
        closedir(processes);
    }
    return children;
}

void killStrayDescendants() {
    std::lock_guard<std::mutex> sweepLock(sweepMutex);
    // A killed stray's own children come to the runner next; a few passes empty the tree.
    constexpr int maximumPasses = 64;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        bool foundStray = false;
        for (pid_t pid : unregisteredAmong(childrenOfRunner())) {
            // Still a child of the runner's: not a run's process reaped since the listing.
            siginfo_t info{};
            if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) continue;
            foundStray = true;
            kill(-pid, SIGKILL);  // a stray that made a group of its own takes it along
            kill(pid, SIGKILL);
            // Bounded: a stray is reaped once it is dead, which SIGKILL makes it soon.
            for (int wait = 0; wait < 1000 && waitpid(pid, nullptr, WNOHANG) == 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!foundStray) return;
    }
}

}  // namespace isolation
