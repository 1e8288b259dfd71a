// Control groups v1: the runner's own group of each controller from /proc/self/cgroup, the
// controller's mount point from /proc/self/mounts.
#include "isolation/control_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace isolation {
namespace {

const char* const controllers[] = {"cpuacct", "memory", "pids"};

std::map<std::string, std::string> sessionDirectories;  // controller -> the session's group
bool unifiedHierarchy = false;                          // v2: one group holds every controller
std::atomic<unsigned long> runCounter{0};
// Groups of finished runs that could not be removed at once: their last processes were still
// leaving. They are removed later, off the path of any run.
std::mutex pendingMutex;
std::vector<std::string> pendingRemovals;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

bool writeText(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

std::uint64_t readNumber(const std::string& path) {
    std::ifstream file(path);
    std::uint64_t value = 0;
    file >> value;
    return value;
}

// The value of `key` in a file of "key value" lines (memory.oom_control, pids.events).
std::uint64_t readKeyed(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    std::string name;
    std::uint64_t value = 0;
    while (file >> name >> value) {
        if (name == key) return value;
    }
    return 0;
}

std::string mountPointOf(const std::string& controller) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point, type, options, rest;
    while (mounts >> device >> point >> type >> options && std::getline(mounts, rest)) {
        if (type != "cgroup") continue;
        for (const std::string& option : split(options, ',')) {
            if (option == controller) return point;
        }
    }
    return "";
}

std::string ownGroupOf(const std::string& controller) {
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        std::vector<std::string> fields = split(line, ':');
        if (fields.size() < 3) continue;
        for (const std::string& name : split(fields[1], ',')) {
            if (name == controller) return line.substr(fields[0].size() + fields[1].size() + 2);
        }
    }
    return "";
}

std::vector<pid_t> processesIn(const std::string& directory) {
    std::vector<pid_t> pids;
    std::ifstream file(directory + "/cgroup.procs");
    long pid;
    while (file >> pid) pids.push_back(static_cast<pid_t>(pid));
    return pids;
}

// Kills what is left in a group and removes it; bounded, so a group that will not empty (a
// process stuck in the kernel) is left rather than waited on for ever.
void killAndRemove(const std::string& directory) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        for (pid_t pid : processesIn(directory)) kill(pid, SIGKILL);
        if (rmdir(directory.c_str()) == 0 || errno == ENOENT) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> subdirectories(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* entries = opendir(directory.c_str())) {
        while (dirent* entry = readdir(entries)) {
            std::string name = entry->d_name;
            if (entry->d_type == DT_DIR && name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        closedir(entries);
    }
    return names;
}

// Removes what it can of the pending groups without waiting.
void removePending() {
    std::lock_guard<std::mutex> lock(pendingMutex);
    std::vector<std::string> left;
    for (const std::string& directory : pendingRemovals) {
        if (rmdir(directory.c_str()) != 0 && errno == EBUSY) left.push_back(directory);
    }
    pendingRemovals.swap(left);
}

void removeSession(const std::string& session) {
    for (const std::string& run : subdirectories(session, "run-"))
        killAndRemove(session + "/" + run);
    killAndRemove(session);
}

const std::string sessionPrefix = "haul-runner-";

}  // namespace

namespace {

// The unified hierarchy (v2), where it has the controllers and lets the runner hand them on:
// the session's group holds the runs' groups, each with cpu, memory and pids.
bool prepareUnifiedGroups() {
    std::string mount;
    {
        std::ifstream mounts("/proc/self/mounts");
        std::string device, point, type, rest;
        while (mounts >> device >> point >> type && std::getline(mounts, rest)) {
            if (type == "cgroup2") mount = point;
        }
    }
    if (mount.empty()) return false;
    std::string own;
    {
        std::ifstream groups("/proc/self/cgroup");
        for (std::string line; std::getline(groups, line);) {
            if (line.rfind("0::", 0) == 0) own = line.substr(3);
        }
    }
    std::string parent = mount + (own == "/" ? "" : own);
    const std::string wanted = "+cpu +memory +pids";
    auto hasControllers = [](const std::string& file) {
        std::ifstream list(file);
        std::set<std::string> names;
        for (std::string name; list >> name;) names.insert(name);
        return names.count("cpu") && names.count("memory") && names.count("pids");
    };
    if (!hasControllers(parent + "/cgroup.subtree_control") &&
        !writeText(parent + "/cgroup.subtree_control", wanted))
        return false;
    for (const std::string& name : subdirectories(parent, sessionPrefix)) {
        long pid = std::atol(name.c_str() + sessionPrefix.size());
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            removeSession(parent + "/" + name);
    }
    std::string session = parent + "/" + sessionPrefix + std::to_string(getpid());
    if (mkdir(session.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (!writeText(session + "/cgroup.subtree_control", wanted)) {
        rmdir(session.c_str());
        return false;
    }
    for (const char* controller : controllers) sessionDirectories[controller] = session;
    unifiedHierarchy = true;
    return true;
}

}  // namespace

bool prepareControlGroups() {
    if (mountPointOf("cpuacct").empty() && mountPointOf("memory").empty() &&
        mountPointOf("pids").empty())
        return prepareUnifiedGroups();
    std::map<std::string, std::string> made;
    for (const char* controller : controllers) {
        std::string mount = mountPointOf(controller);
        if (mount.empty()) break;
        std::string parent = mount + ownGroupOf(controller);
        // Sessions of runners that were killed before they could clean up.
        for (const std::string& name : subdirectories(parent, sessionPrefix)) {
            long pid = std::atol(name.c_str() + sessionPrefix.size());
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                removeSession(parent + "/" + name);
        }
        std::string session = parent + "/" + sessionPrefix + std::to_string(getpid());
        if (mkdir(session.c_str(), 0755) != 0 && errno != EEXIST) break;
        made[controller] = session;
    }
    if (made.size() != std::size(controllers)) {
        for (const auto& entry : made) rmdir(entry.second.c_str());
        return false;
    }
    // A run's memory counts in the session's group too: it must not be limited there.
    sessionDirectories = made;
    return true;
}

void removeControlGroups() {
    removePending();
    std::set<std::string> sessions;
    for (const auto& entry : sessionDirectories) sessions.insert(entry.second);
    for (const std::string& session : sessions) removeSession(session);
    sessionDirectories.clear();
}

std::unique_ptr<RunGroup> RunGroup::make(std::uint64_t memoryLimitBytes, int processLimit) {
    if (sessionDirectories.empty()) return nullptr;
    removePending();
    std::unique_ptr<RunGroup> group(new RunGroup);
    std::string name = "run-" + std::to_string(++runCounter);
    group->unified_ = unifiedHierarchy;
    for (const char* controller : controllers) {
        std::string directory = sessionDirectories[controller] + "/" + name;
        if (mkdir(directory.c_str(), 0755) != 0) return nullptr;  // the destructor removes the rest
        group->directories_.push_back(directory);
        group->procsFiles_.push_back(directory + "/cgroup.procs");
        if (group->unified_) break;
    }
    group->cpuDirectory_ = group->directories_.front();
    group->memoryDirectory_ = group->directories_[group->unified_ ? 0 : 1];
    group->pidsDirectory_ = group->directories_.back();
    if (group->unified_) {
        const std::string& directory = group->directories_.front();
        if (memoryLimitBytes > 0) {
            if (!writeText(directory + "/memory.max", std::to_string(memoryLimitBytes)))
                return nullptr;
            writeText(directory + "/memory.swap.max", "0");
        }
        if (processLimit > 0 && !writeText(directory + "/pids.max", std::to_string(processLimit)))
            return nullptr;
        return group;
    }
    if (memoryLimitBytes > 0) {
        std::string limit = std::to_string(memoryLimitBytes);
        if (!writeText(group->memoryDirectory_ + "/memory.limit_in_bytes", limit)) return nullptr;
        // Where swap is counted, the limit holds for memory and swap together.
        std::string withSwap = group->memoryDirectory_ + "/memory.memsw.limit_in_bytes";
        if (access(withSwap.c_str(), F_OK) == 0) writeText(withSwap, limit);
    }
    if (processLimit > 0 &&
        !writeText(group->pidsDirectory_ + "/pids.max", std::to_string(processLimit)))
        return nullptr;
    return group;
}

RunGroup::~RunGroup() {
    std::vector<std::string> busy;
    for (const std::string& directory : directories_) {
        if (rmdir(directory.c_str()) == 0 || errno != EBUSY) continue;
        for (pid_t pid : processesIn(directory)) kill(pid, SIGKILL);
        busy.push_back(directory);
    }
    if (busy.empty()) return;
    std::lock_guard<std::mutex> lock(pendingMutex);
    pendingRemovals.insert(pendingRemovals.end(), busy.begin(), busy.end());
}

bool RunGroup::joinFromChild() const noexcept {
    for (const std::string& file : procsFiles_) {
        int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool joined = write(fd, "0", 1) == 1;  // 0: the writing process itself
        close(fd);
        if (!joined) return false;
    }
    return true;
}

double RunGroup::cpuSeconds() const {
    if (unified_) return readKeyed(cpuDirectory_ + "/cpu.stat", "usage_usec") / 1e6;
    return readNumber(cpuDirectory_ + "/cpuacct.usage") / 1e9;
}

std::uint64_t RunGroup::peakMemoryBytes() const {
    if (unified_) return readNumber(memoryDirectory_ + "/memory.peak");
    return readNumber(memoryDirectory_ + "/memory.max_usage_in_bytes");
}

bool RunGroup::memoryLimitKilled() const {
    if (unified_) return readKeyed(memoryDirectory_ + "/memory.events", "oom_kill") > 0;
    return readKeyed(memoryDirectory_ + "/memory.oom_control", "oom_kill") > 0;
}

bool RunGroup::memoryLimitReached() const {
    if (unified_) return readKeyed(memoryDirectory_ + "/memory.events", "max") > 0;
    return readNumber(memoryDirectory_ + "/memory.failcnt") > 0;
}

bool RunGroup::processLimitReached() const {
    return readKeyed(pidsDirectory_ + "/pids.events", "max") > 0;
}

void RunGroup::killAll() const {
    for (pid_t pid : processesIn(pidsDirectory_)) kill(pid, SIGKILL);
}

}  // namespace isolation
