// Control groups: the runner's own group of each controller from /proc/self/cgroup, the
// controller's mount point from /proc/self/mounts; a slot's counters reset (v1) or its group
// made anew (v2, whose peak memory cannot be reset) before each run.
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

// Finds where the kernel's controllers are mounted, makes a directory for the runner under its own
// group and one per slot below it, and reads a run's CPU, memory and process figures from the
// files there. ControlGroups::make chooses v1 or v2 and records the session directories, from
// which makeSlot derives a slot's. Each run then needs prepare first, next the joining through
// joinDescriptors, and last the reading of results, because v1 results are compared with counts
// that prepare noted. The order of this array becomes that of sessions_ and directories_, and
// makeSlot picks directories by position.
const char* const controllers[] = {"cpuacct", "memory", "pids"};

// What an emptied memory group may still hold and be reused: the kernel's per-CPU batches of
// charges, no memory of a run's.
constexpr std::uint64_t reusableChargeBytes = std::uint64_t{1} << 20;

// Empty parts in the middle are kept, so "0::/a" gives "0", "" and "/a"; an empty text gives no
// parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// The file must exist already, as control files do once their group is made. The text goes out in
// a single write, and a short write counts as failure.
bool writeText(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// A file that is missing or does not start with a number reads as 0, so callers cannot tell that
// from a true zero.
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
        // The whole name is compared: "oom_kill" must not match the "oom_kill_disable" line of the
        // same file.
        if (name == key) return value;
    }
    return 0;
}

// A v1 mount names its controllers among its options, so "rw,cpu,cpuacct" answers for either one.
// The unified hierarchy has the type "cgroup2" and is passed over here; no match gives "".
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
            // Cut from the line, not taken from fields[2], so that a colon in the path survives.
            // For "4:cpu,cpuacct:/a" the path starts at 1 + 11 + 2 = 14.
            if (name == controller) return line.substr(fields[0].size() + fields[1].size() + 2);
        }
    }
    return "";
}

// A snapshot: a process may fork or end right after it, so the callers that kill read it again
// until nothing is left.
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
        // The kernel refuses to remove a group while it holds processes or groups below it, and a
        // killed process takes a moment to go, hence the retries: 400 pauses of 5 ms, about 2
        // seconds at least.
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

// A session's groups below it: its slots, and the group of the runner itself where the runner had
// to leave the group it was started in (v2).
void removeSession(const std::string& session) {
    for (const std::string& name : subdirectories(session, "")) {
        if (name != "." && name != "..") killAndRemove(session + "/" + name);
    }
    killAndRemove(session);
}

// The pid follows directly, as in "haul-runner-4711". removeDeadSessions parses it back from the
// name, so both sides must keep this form.
const std::string sessionPrefix = "haul-runner-";

// Sessions of runners that were killed before they could clean up.
void removeDeadSessions(const std::string& parent) {
    for (const std::string& name : subdirectories(parent, sessionPrefix)) {
        long pid = std::atol(name.c_str() + sessionPrefix.size());
        // Signal 0 only asks whether the process exists. EPERM means it lives under another user,
        // so ESRCH alone counts as dead. A name without a number gives 0, which kill would take
        // for the caller's own process group.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            removeSession(parent + "/" + name);
    }
}

// memory and pids are what a run needs; cpu only adds to cpu.stat, which every group has, so it is
// asked for but not required (systemd delegates just memory and pids to a user's manager).
const std::string wantedControllers = "+memory +pids";

struct UnifiedSession {
    std::string session;    // empty when no group can be made
    std::string startedIn;  // the runner's first group, where it moved out of it
};

bool hasControllers(const std::string& file) {
    std::ifstream list(file);
    std::set<std::string> names;
    for (std::string name; list >> name;) names.insert(name);
    return names.count("memory") && names.count("pids");
}

bool enableControllers(const std::string& group) {
    if (!writeText(group + "/cgroup.subtree_control", wantedControllers)) return false;
    writeText(group + "/cgroup.subtree_control", "+cpu");
    return true;
}

void disableControllers(const std::string& group) {
    for (const char* controller : {"-cpu", "-memory", "-pids"})
        writeText(group + "/cgroup.subtree_control", controller);
}

// Whether `group` hands memory and pids on to the groups below it, once asked to.
bool handsOnControllers(const std::string& group) {
    return hasControllers(group + "/cgroup.subtree_control") || enableControllers(group);
}

std::string parentOf(const std::string& group) { return group.substr(0, group.rfind('/')); }

// The runner's session in the unified hierarchy (v2), below the first group that can hand memory
// and pids on (and cpu, where it may). A group that holds processes cannot (the kernel refuses with EBUSY), and
// that is the rule on a systemd machine, where the runner starts in a session's or a service's
// scope:
// - its own group, when that group already hands them on;
// - else, when the runner is the only process of its own group (a delegated scope, such as
//   `systemd-run --scope -p Delegate=yes` or `systemd-run --user --scope -p Delegate=yes` make),
//   the runner moves itself into a leaf of its session (`runner`), and its own group, empty now,
//   hands them on;
// - else the nearest group above its own that it may move processes into and that hands them on
//   (a root runner in a login session: the user's slice, or the root of the hierarchy).
UnifiedSession unifiedSession() {
    std::string mount;
    {
        std::ifstream mounts("/proc/self/mounts");
        std::string device, point, type, rest;
        while (mounts >> device >> point >> type && std::getline(mounts, rest)) {
            if (type == "cgroup2") mount = point;
        }
    }
    if (mount.empty()) return {};
    std::string own;
    {
        std::ifstream groups("/proc/self/cgroup");
        for (std::string line; std::getline(groups, line);) {
            if (line.rfind("0::", 0) == 0) own = line.substr(3);
        }
    }
    const std::string ownGroup = mount + (own == "/" ? "" : own);
    const std::string name = sessionPrefix + std::to_string(getpid());
    auto sessionBelow = [&](const std::string& parent) -> std::string {
        removeDeadSessions(parent);
        std::string session = parent + "/" + name;
        if (mkdir(session.c_str(), 0755) != 0 && errno != EEXIST) return "";
        if (!enableControllers(session)) {
            rmdir(session.c_str());
            return "";
        }
        return session;
    };

    if (handsOnControllers(ownGroup)) return {sessionBelow(ownGroup), ""};

    if (processesIn(ownGroup) == std::vector<pid_t>{getpid()}) {
        bool enabledHere = hasControllers(ownGroup + "/cgroup.subtree_control");
        removeDeadSessions(ownGroup);
        std::string session = ownGroup + "/" + name;
        std::string runnerGroup = session + "/runner";
        if ((mkdir(session.c_str(), 0755) == 0 || errno == EEXIST) &&
            (mkdir(runnerGroup.c_str(), 0755) == 0 || errno == EEXIST) &&
            writeText(runnerGroup + "/cgroup.procs", "0")) {
            if (handsOnControllers(ownGroup) && enableControllers(session))
                return {session, ownGroup};
            if (!enabledHere)
                disableControllers(ownGroup);
            writeText(ownGroup + "/cgroup.procs", "0");  // back where it started
        }
        rmdir(runnerGroup.c_str());
        rmdir(session.c_str());
    }

    for (std::string group = ownGroup; group.size() > mount.size();) {
        group = parentOf(group);
        if (group.size() < mount.size()) break;
        if (access((group + "/cgroup.procs").c_str(), W_OK) != 0) continue;
        if (!handsOnControllers(group)) continue;
        std::string session = sessionBelow(group);
        if (!session.empty()) return {session, ""};
    }
    return {};
}

}  // namespace

std::unique_ptr<ControlGroups> ControlGroups::make() {
    std::unique_ptr<ControlGroups> groups(new ControlGroups);
    if (mountPointOf("cpuacct").empty() && mountPointOf("memory").empty() &&
        mountPointOf("pids").empty()) {
        UnifiedSession place = unifiedSession();
        if (place.session.empty()) return nullptr;
        groups->unified_ = true;
        groups->sessions_.push_back(place.session);
        groups->startedIn_ = place.startedIn;
        return groups;
    }
    for (const char* controller : controllers) {
        std::string mount = mountPointOf(controller);
        if (mount.empty()) return nullptr;  // the destructor removes what was made
        std::string parent = mount + ownGroupOf(controller);
        removeDeadSessions(parent);
        std::string session = parent + "/" + sessionPrefix + std::to_string(getpid());
        if (mkdir(session.c_str(), 0755) != 0 && errno != EEXIST) return nullptr;
        groups->sessions_.push_back(session);
    }
    // A run's memory counts in the session's group too: it must not be limited there.
    return groups;
}

ControlGroups::~ControlGroups() {
    if (!startedIn_.empty()) {
        // The runner leaves its own leaf for the group it was started in, which must stop
        // handing controllers on to take a process again; then its session can go.
        const std::string& session = sessions_.front();
        for (const std::string& name : subdirectories(session, "slot-"))
            killAndRemove(session + "/" + name);
        disableControllers(session);
        disableControllers(startedIn_);
        if (!writeText(startedIn_ + "/cgroup.procs", "0")) return;  // the next runner removes it
        rmdir((session + "/runner").c_str());
        rmdir(session.c_str());
        return;
    }
    for (const std::string& session : sessions_) removeSession(session);
}

std::unique_ptr<SlotGroup> ControlGroups::makeSlot(int slot) {
    std::unique_ptr<SlotGroup> group(new SlotGroup);
    group->unified_ = unified_;
    for (const std::string& session : sessions_)
        group->directories_.push_back(session + "/slot-" + std::to_string(slot));
    group->cpuDirectory_ = group->directories_.front();
    // On v2 there is one directory, so all three paths are the same.
    group->memoryDirectory_ = group->directories_[unified_ ? 0 : 1];
    group->pidsDirectory_ = group->directories_.back();
    if (!group->open()) return nullptr;
    return group;
}

// Also called by prepare on v2, to make the removed group again with fresh descriptors.
bool SlotGroup::open() {
    join_.clear();
    for (const std::string& directory : directories_) {
        if (mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) return false;
        Descriptor join(::open((directory + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC));
        if (!join.valid()) return false;
        join_.push_back(std::move(join));
    }
    // Marks the limits as not yet written. prepare never computes this memory value, so its first
    // call on v1 always writes one.
    memoryLimit_ = ~std::uint64_t{0};
    processLimit_ = -1;
    return true;
}

SlotGroup::~SlotGroup() {
    join_.clear();
    for (const std::string& directory : directories_) killAndRemove(directory);
}

bool SlotGroup::empty() const {
    for (const std::string& directory : directories_) {
        if (!processesIn(directory).empty()) return false;
    }
    return true;
}

bool SlotGroup::killAll() const {
    // Bounded: a process stuck in the kernel leaves the group busy, and the slot unusable.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // Only a full pass that finds nobody proves the group empty; a pass that killed something
        // must be followed by another.
        bool found = false;
        for (const std::string& directory : directories_) {
            for (pid_t pid : processesIn(directory)) {
                found = true;
                kill(pid, SIGKILL);
            }
        }
        if (!found) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool SlotGroup::noteFailure(const std::string& path) {
    failedAt_ = path;
    return false;
}

bool SlotGroup::noteWrite(const std::string& path, const std::string& text) {
    return writeText(path, text) || noteFailure(path);
}

bool SlotGroup::prepare(std::uint64_t memoryLimitBytes, int processLimit) {
    if (!killAll()) return noteFailure(directories_.front() + "/cgroup.procs");
    if (unified_) {
        // Its peak cannot be reset: the group is made anew.
        join_.clear();
        if (rmdir(directories_.front().c_str()) != 0 && errno != ENOENT)
            return noteFailure(directories_.front());
        if (!open()) return noteFailure(directories_.front());
        const std::string& directory = directories_.front();
        if (memoryLimitBytes > 0) {
            if (!noteWrite(directory + "/memory.max", std::to_string(memoryLimitBytes)))
                return false;
            noteWrite(directory + "/memory.swap.max", "0");
        }
        return processLimit <= 0 ||
               noteWrite(directory + "/pids.max", std::to_string(processLimit));
    }
    // What the last run left charged (page cache it read, memory the kernel frees only after the
    // run) must not count against the next run, nor kill it: a group still charged with more
    // than a trace is replaced by a fresh one, and the old one keeps the charge. (Making a group
    // costs the kernel a quarter of a millisecond; most runs leave nothing.)
    if (readNumber(memoryDirectory_ + "/memory.usage_in_bytes") > reusableChargeBytes) {
        if (!renewMemoryGroup()) return false;
    } else if (!noteWrite(memoryDirectory_ + "/memory.max_usage_in_bytes", "0")) {
        return false;
    }
    std::uint64_t memoryLimit = memoryLimitBytes > 0 ? memoryLimitBytes : ~std::uint64_t{0} >> 1;
    if (memoryLimit != memoryLimit_) {
        std::string limit = memoryLimitBytes > 0 ? std::to_string(memoryLimitBytes) : "-1";
        // Where swap is counted, the limit holds for memory and swap together; of the two, the
        // larger must be raised first and the smaller lowered last.
        std::string withSwap = memoryDirectory_ + "/memory.memsw.limit_in_bytes";
        bool swapCounted = access(withSwap.c_str(), F_OK) == 0;
        if (swapCounted) noteWrite(withSwap, "-1");
        if (!noteWrite(memoryDirectory_ + "/memory.limit_in_bytes", limit)) return false;
        if (swapCounted) noteWrite(withSwap, limit);
        memoryLimit_ = memoryLimit;
    }
    if (processLimit != processLimit_) {
        std::string limit = processLimit > 0 ? std::to_string(processLimit) : "max";
        if (!noteWrite(pidsDirectory_ + "/pids.max", limit)) return false;
        processLimit_ = processLimit;
    }
    if (!noteWrite(cpuDirectory_ + "/cpuacct.usage", "0")) return false;
    limitHitsBefore_ = readNumber(memoryDirectory_ + "/memory.failcnt");
    killsBefore_ = readKeyed(memoryDirectory_ + "/memory.oom_control", "oom_kill");
    refusalsBefore_ = readKeyed(pidsDirectory_ + "/pids.events", "max");
    return true;
}

bool SlotGroup::renewMemoryGroup() {
    std::size_t index = 0;
    while (directories_[index] != memoryDirectory_) ++index;
    join_[index].reset();
    if ((rmdir(memoryDirectory_.c_str()) != 0 && errno != ENOENT) ||
        mkdir(memoryDirectory_.c_str(), 0755) != 0)
        return noteFailure(memoryDirectory_);
    join_[index].reset(::open((memoryDirectory_ + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC));
    memoryLimit_ = ~std::uint64_t{0};
    return join_[index].valid() || noteFailure(memoryDirectory_ + "/cgroup.procs");
}

// The descriptors stay owned by the slot; callers must not close them.
std::vector<int> SlotGroup::joinDescriptors() const {
    std::vector<int> descriptors;
    for (const Descriptor& join : join_) descriptors.push_back(join.get());
    return descriptors;
}

double SlotGroup::cpuSeconds() const {
    // v2 counts microseconds, v1 nanoseconds: 2500000 and 2500000000 both give 2.5 seconds.
    if (unified_) return readKeyed(cpuDirectory_ + "/cpu.stat", "usage_usec") / 1e6;
    return readNumber(cpuDirectory_ + "/cpuacct.usage") / 1e9;
}

std::uint64_t SlotGroup::peakMemoryBytes() const {
    std::uint64_t peak =
        readNumber(memoryDirectory_ + (unified_ ? "/memory.peak" : "/memory.max_usage_in_bytes"));
    // The page cache of files the run read is the files', not the run's (what it wrote in its
    // space is shared memory, kept on other lists, and stays counted).
    std::string statistics = memoryDirectory_ + "/memory.stat";
    std::uint64_t fileCache =
        readKeyed(statistics, "active_file") + readKeyed(statistics, "inactive_file");
    return peak > fileCache ? peak - fileCache : 0;
}

bool SlotGroup::memoryLimitKilled() const {
    if (unified_) return readKeyed(memoryDirectory_ + "/memory.events", "oom_kill") > 0;
    return readKeyed(memoryDirectory_ + "/memory.oom_control", "oom_kill") > killsBefore_;
}

// Counts the times usage ran into the limit. The kernel may have freed memory and let the run go
// on, so this can be true without a kill.
bool SlotGroup::memoryLimitReached() const {
    if (unified_) return readKeyed(memoryDirectory_ + "/memory.events", "max") > 0;
    return readNumber(memoryDirectory_ + "/memory.failcnt") > limitHitsBefore_;
}

bool SlotGroup::processLimitReached() const {
    std::uint64_t refusals = readKeyed(pidsDirectory_ + "/pids.events", "max");
    // A v2 group is new for each run, so any refusal in it belongs to this run.
    return unified_ ? refusals > 0 : refusals > refusalsBefore_;
}

}  // namespace isolation
