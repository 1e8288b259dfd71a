// The sandbox object: made once, with its slots (a uid and a control group each), the system
// call filters, the steps that build every sandbox's file system, and the loop that watches a
// run to its end.
#include "isolation/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/interrupts.h"
#include "isolation/child_start.h"
#include "isolation/control_group.h"
#include "isolation/descriptor.h"
#include "isolation/init_protocol.h"
#include "isolation/messages.h"
#include "isolation/plain_run.h"
#include "isolation/process_tree.h"
#include "isolation/run_parts.h"
#include "isolation/system_call_filter.h"

namespace isolation {
using host::interruptRequested;
using host::startRegistered;
using host::unregisterProcess;
using host::watchInterrupts;

namespace {

// The writable working directory is bound here and becomes the run's current directory; a request
// without one starts in / instead.
constexpr const char* sandboxBox = "/box";
constexpr const char* sandboxProgramDirectory = "/program";
// The run's user inside its own user namespace (a runner that is not root).
constexpr const char* rootPrefix = "/tmp/haul-sandbox-";
// 64 << 20 is 67108864 bytes: the size of the /tmp made for a run that brings no temporary
// directory of its own.
constexpr std::uint64_t juryTemporaryBytes = std::uint64_t{64} << 20;
// Making a sandbox takes about a millisecond; this long means the machine is stuck.
constexpr double setupTimeoutSeconds = 30;

// The file must exist already, as there is no O_CREAT. The text goes out in a single write, which
// the uid and gid maps in /proc require, and a short write counts as a failure.
bool writeFileText(const char* path, const std::string& text) {
    Descriptor fd(open(path, O_WRONLY | O_CLOEXEC));
    return fd.valid() &&
           write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The flags a read-only bind must keep (in a user namespace the kernel refuses to drop them),
// with nosuid and nodev added.
unsigned long keptMountFlags(const std::string& path) {
    unsigned long flags = MS_NOSUID | MS_NODEV;
    struct statvfs status {};
    // Without an answer about the file system, nosuid and nodev are still asked for. With one, a
    // noexec, relatime mount gives nosuid, nodev, noexec and relatime together.
    if (statvfs(path.c_str(), &status) != 0) return flags;
    if (status.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    if (status.f_flag & ST_NOATIME) flags |= MS_NOATIME;
    if (status.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
    if (status.f_flag & ST_RELATIME) flags |= MS_RELATIME;
    return flags;
}

// What a step of a slot's file system makes, named when it fails.
std::string stepText(const MountStep& step) {
    std::string target = step.target ? step.target : "";
    switch (step.kind) {
        case MountStep::Directory:
        case MountStep::File:
            return "the place " + target;
        case MountStep::Link:
            return "the link " + target;
        case MountStep::Mount:
            return std::string(step.source ? step.source : "") + " on " + target;
        case MountStep::ReadOnly:
            return target + " read-only";
        case MountStep::Attach:
            return "the bind on " + target;
        case MountStep::Copy:
            return "the copy at " + target;
        case MountStep::Detach:
            return "the unmount of " + target;
    }
    return target;
}

}  // namespace

struct Slot {
    int index = 0;
    uid_t uid = 0;  // host root runner: the slot's own; otherwise unused
    // The runs of one slot share a network namespace, one run after another: making one costs a
    // millisecond, and a run leaves nothing in it (its sockets end with its processes).
    Descriptor network;
    // The slot's file system, which each of its runs copies, and its root directory.
    Descriptor fileSystem, rootDirectory;
    // Null when the runner has no control groups; runs then fall back on sampling /proc.
    std::unique_ptr<SlotGroup> group;
};

struct RunMounts;
struct RunWatch;

struct Sandbox::State {
    bool isolated = false;
    bool rootRunner = false;  // a uid per slot; otherwise a user namespace per program
    std::unique_ptr<ControlGroups> groups;
    Descriptor initFile;
    std::string root;
    Descriptor solutionFilter, solitaryFilter, juryFilter;
    std::deque<std::string> texts;       // what the common steps point to
    std::vector<MountStep> commonSteps;  // a slot's file system
    std::set<std::string> slotPaths;     // what they make, seen from inside
    // The flags for the last step of a run, which makes the root read-only; buildCommonSteps
    // replaces this default.
    unsigned long programFlags = MS_NOSUID | MS_NODEV;
    std::mutex slotMutex;
    std::vector<std::unique_ptr<Slot>> slots;
    // Borrowed pointers into slots: those that no run holds now.
    std::vector<Slot*> freeSlots;

    const char* text(std::string value) {
        texts.push_back(std::move(value));
        return texts.back().c_str();
    }
    Slot* acquireSlot();  // nullptr when an interruption stopped making one
    void releaseSlot(Slot* slot);
    void buildCommonSteps();
    RunMounts planRunMounts(const LaunchRequest& request, const Slot& slot) const;
    ProcessResult resultOf(const RunWatch& watch, const SlotGroup* group, const RunMounts& mounts,
                           std::uint64_t memoryBytes, bool startsKilled) const;
    ProcessResult runIsolated(const LaunchRequest& request, const ProcessLimits& limits);
};

Slot* Sandbox::State::acquireSlot() {
    std::lock_guard<std::mutex> lock(slotMutex);
    if (!freeSlots.empty()) {
        Slot* slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    auto slot = std::make_unique<Slot>();
    slot->index = static_cast<int>(slots.size());
    slot->uid = sandboxUidBase + static_cast<uid_t>(slot->index);
    slot->network.reset(makeNetworkNamespace());
    // An interruption stops the helpers that make a slot: no slot, and no run.
    if (!slot->network.valid() && interruptRequested()) return nullptr;
    if (!slot->network.valid())
        throw SandboxError(messages::withReason(messages::cannotMakeNetwork(), errno));
    int rootDirectory = -1, failedStep = 0, failedMount = -1;
    slot->fileSystem.reset(makeSlotFileSystem(commonSteps.data(), commonSteps.size(), root.c_str(),
                                              rootDirectory, failedStep, failedMount));
    if (!slot->fileSystem.valid() && interruptRequested()) return nullptr;
    if (!slot->fileSystem.valid()) {
        int error = errno;
        std::string step = messages::setupStepName(failedStep);
        if (failedMount >= 0 && failedMount < static_cast<int>(commonSteps.size()))
            step += ": " + stepText(commonSteps[failedMount]);
        throw SandboxError(messages::withReason(messages::cannotMakeSlotFileSystem(step), error));
    }
    slot->rootDirectory.reset(rootDirectory);
    if (groups) {
        slot->group = groups->makeSlot(slot->index);
        if (!slot->group) throw SandboxError(messages::cannotMakeSlotGroup());
    }
    slots.push_back(std::move(slot));
    return slots.back().get();
}

// The network namespace and the group stay with the slot; runIsolated prepares the group again for
// the next run.
void Sandbox::State::releaseSlot(Slot* slot) {
    std::lock_guard<std::mutex> lock(slotMutex);
    freeSlots.push_back(slot);
}

// A slot's file system, which does not depend on the run: its root, the system's files, the
// devices and the places of the run's own mounts.
void Sandbox::State::buildCommonSteps() {
    auto at = [&](const std::string& path) {
        slotPaths.insert(path);
        return text(root + path);
    };
    auto step = [&](MountStep::Kind kind, const char* source, const char* target,
                    const char* type = nullptr, unsigned long flags = 0,
                    const char* data = nullptr) {
        commonSteps.push_back({kind, source, target, type, flags, data});
    };
    step(MountStep::Mount, "tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
         "size=1m,nr_inodes=4096,mode=0755");
    auto readOnlyTree = [&](const char* path) {
        const char* target = at(path);
        step(MountStep::Directory, nullptr, target);
        step(MountStep::Mount, path, target, nullptr, MS_BIND | MS_REC);
        step(MountStep::ReadOnly, nullptr, target, nullptr, keptMountFlags(path));
    };
    readOnlyTree("/usr");
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        char target[4096];
        ssize_t length = readlink(top, target, sizeof target - 1);
        if (length > 0) {
            // On a merged /usr (Debian 12) these are links into /usr.
            step(MountStep::Link, text(std::string(target, length)), at(top));
        } else if (access(top, F_OK) == 0) {
            readOnlyTree(top);
        }
    }
    // The runner's /proc, covered by each run's own: where the runner is not root of the
    // machine, a /proc may be mounted only where one is already in full view.
    step(MountStep::Directory, nullptr, at("/proc"));
    step(MountStep::Mount, "/proc", at("/proc"), nullptr, MS_BIND | MS_REC);
    // The dynamic loader's list of libraries: without it every library of a program is looked
    // for in a dozen places first.
    constexpr const char* libraryCache = "/etc/ld.so.cache";
    if (access(libraryCache, R_OK) == 0) {
        step(MountStep::Directory, nullptr, at("/etc"));
        const char* target = at(libraryCache);
        step(MountStep::File, nullptr, target);
        step(MountStep::Mount, libraryCache, target, nullptr, MS_BIND);
        step(MountStep::ReadOnly, nullptr, target, nullptr, keptMountFlags(libraryCache));
    }
    // The few devices a program may open, bound one by one.
    step(MountStep::Directory, nullptr, at("/dev"));
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/urandom"}) {
        const char* target = at(device);
        step(MountStep::File, nullptr, target);
        step(MountStep::Mount, device, target, nullptr, MS_BIND);
    }
    for (const char* directory : {sandboxBox, "/tmp", sandboxProgramDirectory})
        step(MountStep::Directory, nullptr, at(directory));
    programFlags = keptMountFlags(root);
}

namespace {

// A bind of `source` that no namespace holds yet, to be put in place inside a run's (made here,
// where the host's paths are seen).
Descriptor detachedBind(const std::string& source, bool readOnly) {
    Descriptor tree(open_tree(AT_FDCWD, source.c_str(), OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC));
    mount_attr attributes{};
    attributes.attr_set = MOUNT_ATTR_NOSUID | MOUNT_ATTR_NODEV | (readOnly ? MOUNT_ATTR_RDONLY : 0);
    if (!tree.valid() ||
        mount_setattr(tree.get(), "", AT_EMPTY_PATH, &attributes, sizeof attributes) != 0)
        throw SandboxError(messages::withReason(messages::cannotBind(source), errno));
    return tree;
}

// Where the run's copies of its program and files are made, before its own /tmp covers it.
constexpr const char* stagingPlace = "/tmp";
constexpr std::uint64_t stagingSlackBytes = std::uint64_t{1} << 20;
constexpr unsigned long stagingFlags = MS_NOSUID | MS_NODEV;

}  // namespace

// The run's own mounts, in its copy of the slot's file system: its /proc, copies of the program
// and the request's files (in a space of the run's own, so that no mount of the run names a
// host path), its box and its /tmp, then the root read-only.
struct RunMounts {
    std::deque<std::string> texts;  // what the steps point to
    std::vector<MountStep> steps;
    std::vector<std::string> stepNames;  // what each step makes, named when it fails
    std::vector<Descriptor> held;        // binds and opened files, until the child has them
    // The places the steps make in the slot's root (path inside, a directory): removed once the
    // run is over.
    std::vector<std::pair<std::string, bool>> places;
    std::string program;  // the program's path inside

    const char* keep(std::string value) {
        texts.push_back(std::move(value));
        return texts.back().c_str();
    }
    void step(MountStep::Kind kind, const char* source, const char* target, std::string name,
              const char* type = nullptr, unsigned long flags = 0, const char* data = nullptr,
              int descriptor = -1) {
        steps.push_back({kind, source, target, type, flags, data, descriptor});
        stepNames.push_back(std::move(name));
    }
};

RunMounts Sandbox::State::planRunMounts(const LaunchRequest& request, const Slot& slot) const {
    RunMounts mounts;
    auto place = [&](MountStep::Kind kind, const std::string& target) {
        mounts.step(kind, nullptr, mounts.keep(target), "the place " + target);
        std::pair<std::string, bool> made{target, kind == MountStep::Directory};
        if (!slotPaths.count(target) &&
            std::find(mounts.places.begin(), mounts.places.end(), made) == mounts.places.end())
            mounts.places.push_back(made);
    };
    constexpr unsigned long procFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
    mounts.step(MountStep::Mount, "proc", "/proc", "the run's /proc", "proc", procFlags);
    // The kernel's settings stay read-only whoever the run is.
    mounts.step(MountStep::Mount, "/proc/sys", "/proc/sys", "/proc/sys", nullptr, MS_BIND | MS_REC);
    mounts.step(MountStep::ReadOnly, nullptr, "/proc/sys", "/proc/sys read-only", nullptr,
                procFlags);

    // The program and the files, copied: a bind of a host file would show its host path in the
    // run's mount table.
    mounts.program = std::string(sandboxProgramDirectory) + "/" + baseName(request.program);
    std::vector<Binding> copies{{request.program, mounts.program}};
    copies.insert(copies.end(), request.files.begin(), request.files.end());
    std::uint64_t bytes = stagingSlackBytes;
    std::vector<int> sources;
    std::vector<unsigned long> modes;
    for (const Binding& file : copies) {
        Descriptor source(open(file.source.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status {};
        if (!source.valid() || fstat(source.get(), &status) != 0)
            throw SandboxError(messages::withReason(messages::cannotCopy(file.source), errno));
        bytes += static_cast<std::uint64_t>(status.st_size) + 4096;
        sources.push_back(source.get());
        // Its read and execute bits: nothing of a copy is writable.
        modes.push_back(status.st_mode & 0555);
        mounts.held.push_back(std::move(source));
    }
    mounts.step(MountStep::Mount, "tmpfs", stagingPlace, "the space of the run's copies", "tmpfs",
                stagingFlags,
                mounts.keep("size=" + std::to_string(bytes) +
                            ",nr_inodes=" + std::to_string(copies.size() + 16) + ",mode=0700"));
    for (std::size_t index = 0; index < copies.size(); ++index) {
        const Binding& file = copies[index];
        const char* copy = mounts.keep(std::string(stagingPlace) + "/" + std::to_string(index));
        mounts.step(MountStep::Copy, nullptr, copy, "the copy of " + file.source, nullptr,
                    modes[index], nullptr, sources[index]);
        // The file's directories, then a place for it.
        for (std::size_t slash = file.target.find('/', 1); slash != std::string::npos;
             slash = file.target.find('/', slash + 1))
            place(MountStep::Directory, file.target.substr(0, slash));
        place(MountStep::File, file.target);
        const char* target = mounts.keep(file.target);
        mounts.step(MountStep::Mount, copy, target, "the bind on " + file.target, nullptr, MS_BIND);
        mounts.step(MountStep::ReadOnly, nullptr, target, file.target + " read-only", nullptr,
                    stagingFlags);
    }
    // The copies stay reachable through their binds alone.
    mounts.step(MountStep::Detach, nullptr, stagingPlace, "the space of the run's copies");

    uid_t user = rootRunner ? slot.uid : 0;
    auto ownedBind = [&](const std::string& source, const char* target) {
        if (rootRunner && chown(source.c_str(), user, user) != 0)
            throw SandboxError(messages::withReason(messages::cannotBind(source), errno));
        mounts.held.push_back(detachedBind(source, false));
        mounts.step(MountStep::Attach, nullptr, target, std::string("the bind on ") + target,
                    nullptr, 0, nullptr, mounts.held.back().get());
    };
    if (!request.workingDirectory.empty()) ownedBind(request.workingDirectory, sandboxBox);
    if (!request.temporaryDirectory.empty()) {
        ownedBind(request.temporaryDirectory, "/tmp");
    } else {
        mounts.step(MountStep::Mount, "tmpfs", "/tmp", "the run's /tmp", "tmpfs",
                    MS_NOSUID | MS_NODEV,
                    mounts.keep("size=" + std::to_string(juryTemporaryBytes) + ",mode=1777"));
    }
    mounts.step(MountStep::ReadOnly, nullptr, "/", "the root read-only", nullptr, programFlags);
    return mounts;
}

// A run under way, from its start to its end: init's reports, the program's exec, its output
// drained, its CPU time and memory sampled where no control group counts them, and the limit
// that stopped it.
struct RunWatch {
    pid_t pid;  // init
    Descriptor pidfd, report, exec;
    Drain output, error;
    init::Report setupFailure, ended;
    init::ChildFailure childFailure{};
    bool failed = false, execFailed = false, started = false, hasEnded = false;
    double startTime = 0, endTime = 0;
    Termination stoppedBy = Termination::Exited;  // Exited: not stopped by the runner
    double sampledCpu = 0;
    std::uint64_t sampledMemory = 0;
    bool memoryKilled = false;  // killed by the watch: its sampled memory passed the limit

    RunWatch(pid_t init, Descriptor initPidfd, Descriptor reportPipe, Descriptor execPipe,
             Descriptor outputPipe, Descriptor errorPipe, std::size_t keptBytes)
        : pid(init),
          pidfd(std::move(initPidfd)),
          report(std::move(reportPipe)),
          exec(std::move(execPipe)) {
        output.fd = std::move(outputPipe);
        output.limit = keptBytes;
        error.fd = std::move(errorPipe);
        error.limit = keptBytes;
        for (int fd : {output.fd.get(), error.fd.get(), report.get(), exec.get()})
            fcntl(fd, F_SETFL, O_NONBLOCK);
    }

    void readReports() {
        init::Report message;
        while (report.valid()) {
            ssize_t got = read(report.get(), &message, sizeof message);
            if (got == static_cast<ssize_t>(sizeof message)) {
                switch (message.kind) {
                    case init::ReportKind::SetupFailed:
                        failed = true;
                        setupFailure = message;
                        break;
                    case init::ReportKind::Ended:
                        hasEnded = true;
                        ended = message;
                        endTime = monotonicSeconds();
                        break;
                }
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) report.reset();  // init and the child are gone
            return;
        }
    }

    // The exec pipe ends when the program's exec closes it: the run's clock starts there.
    void readExec() {
        while (exec.valid()) {
            ssize_t got = read(exec.get(), &childFailure, sizeof childFailure);
            if (got < 0 && errno == EINTR) continue;
            if (got == static_cast<ssize_t>(sizeof childFailure)) {
                if (childFailure.step == init::SetupStep::Init) {
                    execFailed = true;
                } else {
                    failed = true;
                    setupFailure.step = childFailure.step;
                    setupFailure.error = childFailure.error;
                }
                continue;
            }
            if (got == 0) {
                exec.reset();
                if (!failed && !execFailed) {
                    started = true;
                    startTime = monotonicSeconds();
                }
            }
            return;
        }
    }

    void readAll() {
        output.readAvailable();
        error.readAvailable();
        readExec();
        readReports();
    }

    double cpuNow(const SlotGroup* group) const {
        if (group) return group->cpuSeconds();
        // The program's processes: init's descendants (init's own time is the setup's).
        return std::max(0.0, treeCpuSeconds(pid) - processCpuSeconds(pid));
    }

    // Until init has ended: the run is stopped at its first limit, or when the runner is
    // interrupted; a sandbox that takes too long to be made is the runner's failure.
    void watch(const ProcessLimits& limits, const SlotGroup* group, double spawnTime) {
        for (;;) {
            readAll();
            siginfo_t info{};
            if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
                if (!hasEnded) endTime = monotonicSeconds();
                break;
            }
            if (hasEnded || failed || execFailed) {
                // init ends right after its report; waiting for it is a matter of microseconds.
                poll(nullptr, 0, 0);
            }
            double now = monotonicSeconds();
            double cpu = started ? cpuNow(group) : 0;
            if (started && !group) {
                sampledCpu = std::max(sampledCpu, cpu);
                sampledMemory = std::max(sampledMemory, treePeakMemoryBytes(pid));
                // Processes that each stay below the limit may hold more than it together.
                if (limits.processes != 1)
                    sampledMemory = std::max(sampledMemory, treeResidentMemoryBytes(pid));
            }
            if (stoppedBy == Termination::Exited && !hasEnded && !memoryKilled) {
                if (started && !group && limits.memoryBytes > 0 &&
                    sampledMemory > limits.memoryBytes) {
                    // Without a control group the watch holds the memory limit itself.
                    memoryKilled = true;
                    endTime = now;
                    kill(pid, SIGKILL);
                } else if (started) {
                    stoppedBy = reachedLimit(limits, cpu, now - startTime);
                } else if (interruptRequested()) {
                    stoppedBy = Termination::Interrupted;
                } else if (now - spawnTime >= setupTimeoutSeconds) {
                    kill(pid, SIGKILL);
                    throw SandboxError(messages::sandboxTooSlow(setupTimeoutSeconds));
                }
                if (stoppedBy != Termination::Exited) {
                    endTime = now;
                    kill(pid, SIGKILL);
                }
            }
            int milliseconds = started && stoppedBy == Termination::Exited
                                   ? watchWaitMilliseconds(limits, cpu, now - startTime)
                                   : watchWaitMilliseconds(ProcessLimits{}, 0, 0);
            pollfd entries[5];
            nfds_t count = 0;
            for (int fd :
                 {pidfd.get(), output.fd.get(), error.fd.get(), report.get(), exec.get()}) {
                if (fd >= 0) entries[count++] = {fd, POLLIN, 0};
            }
            poll(entries, count, milliseconds);
        }
        readAll();
    }
};

// What came of a run that was watched to its end; throws SandboxError when the sandbox, not
// the program, failed.
// `startsKilled`: the run's filter killed it at a start of a process (SolutionWithoutProcesses).
ProcessResult Sandbox::State::resultOf(const RunWatch& watch, const SlotGroup* group,
                                       const RunMounts& mounts, std::uint64_t memoryBytes,
                                       bool startsKilled) const {
    ProcessResult result;
    result.standardOutput = watch.output.kept;
    result.standardError = watch.error.kept;
    result.standardOutputBytes = watch.output.total;
    result.standardErrorBytes = watch.error.total;
    const init::Report& setupFailure = watch.setupFailure;
    if (watch.failed) {
        if (setupFailure.step == init::SetupStep::User && !rootRunner &&
            (setupFailure.error == EPERM || setupFailure.error == ENOSPC))
            throw SandboxError(messages::userNamespacesDisabled(setupFailure.error));
        std::string step = messages::setupStepName(static_cast<int>(setupFailure.step));
        if (setupFailure.step == init::SetupStep::FileSystem && setupFailure.detail >= 0 &&
            setupFailure.detail < static_cast<int>(mounts.stepNames.size()))
            step += ": " + mounts.stepNames[setupFailure.detail];
        throw SandboxError(
            messages::withReason(messages::sandboxStepFailed(step), setupFailure.error));
    }
    if (watch.execFailed) {
        result.termination = Termination::StartFailed;
        result.startError =
            messages::withReason(messages::cannotExecute(), watch.childFailure.error);
        return result;
    }
    const init::Report& ended = watch.ended;
    result.wallSeconds = watch.started ? std::max(0.0, watch.endTime - watch.startTime) : 0;
    std::uint64_t ownPeak = static_cast<std::uint64_t>(ended.peakKilobytes) * 1024;
    if (group) {
        result.cpuSeconds = group->cpuSeconds();
        // The program's own resident peak is a floor (the group's leaves out file pages).
        result.peakMemoryBytes = std::max(group->peakMemoryBytes(), ownPeak);
        result.memoryLimitKilled = group->memoryLimitKilled();
        result.memoryLimitReached = group->memoryLimitReached();
        result.processLimitReached = group->processLimitReached();
    } else {
        result.cpuSeconds = std::max(watch.sampledCpu, ended.cpuMicroseconds / 1e6);
        result.peakMemoryBytes = std::max(watch.sampledMemory, ownPeak);
        // As the kernel's memory limit kills a process of the run, the watch killed the run; a
        // peak past the limit that no sample saw (a process that ended between two) would have
        // been killed there too.
        result.memoryLimitKilled = result.memoryLimitReached =
            watch.memoryKilled || (memoryBytes > 0 && result.peakMemoryBytes > memoryBytes);
    }
    if (watch.memoryKilled) {
        result.termination = Termination::Signaled;
        result.signal = SIGKILL;
        return result;
    }
    if (watch.hasEnded) {
        if (WIFEXITED(ended.status)) {
            result.termination = Termination::Exited;
            result.exitCode = WEXITSTATUS(ended.status);
        } else {
            result.termination = Termination::Signaled;
            result.signal = WIFSIGNALED(ended.status) ? WTERMSIG(ended.status) : 0;
            // The filter's kill is the only SIGSYS such a run gets (a call of another
            // architecture is killed the same way, which no contest program makes).
            if (startsKilled && result.signal == SIGSYS) result.processLimitReached = true;
        }
        return result;
    }
    if (watch.stoppedBy != Termination::Exited) {
        result.termination = watch.stoppedBy;
        return result;
    }
    if (interruptRequested()) {
        result.termination = Termination::Interrupted;
        return result;
    }
    throw SandboxError(messages::sandboxEndedUnreported());
}

ProcessResult Sandbox::State::runIsolated(const LaunchRequest& request,
                                          const ProcessLimits& limits) {
    struct SlotLease {
        State& state;
        Slot* slot;
        std::vector<std::pair<std::string, bool>> madePlaces;  // path inside, a directory
        ~SlotLease() {
            // The slot's root is as it was for the next run: the places the run's steps made
            // there are gone, the run's own namespace with it.
            for (auto made = madePlaces.rbegin(); made != madePlaces.rend(); ++made)
                unlinkat(slot->rootDirectory.get(), made->first.c_str() + 1,
                         made->second ? AT_REMOVEDIR : 0);
            state.releaseSlot(slot);
        }
    };
    Slot* acquired = acquireSlot();
    if (!acquired) {
        ProcessResult interrupted;
        interrupted.termination = Termination::Interrupted;
        return interrupted;
    }
    SlotLease lease{*this, acquired, {}};
    Slot& slot = *lease.slot;
    SlotGroup* group = slot.group.get();
    if (group && !group->prepare(limits.memoryBytes, limits.processes)) {
        int error = errno;
        throw SandboxError(
            messages::withReason(messages::cannotPrepareGroup(group->failedAt()), error));
    }

    RunMounts mounts = planRunMounts(request, slot);
    lease.madePlaces = mounts.places;
    const std::vector<MountStep>& steps = mounts.steps;
    const std::string& program = mounts.program;
    uid_t user = rootRunner ? slot.uid : 0;

    // init's command line (init_protocol.h), and the program's environment.
    std::vector<int> groupFiles = group ? group->joinDescriptors() : std::vector<int>{};
    std::vector<std::string> argumentTexts{
        "init", rootRunner ? std::to_string(user) : "-", rootRunner ? std::to_string(user) : "-",
        std::to_string(groupFiles.size()),
        std::to_string(group || limits.processes <= 0 ? 0 : limits.processes)};
    if (endsWith(request.program, ".py")) argumentTexts.push_back(python);
    argumentTexts.push_back(program);
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> environmentTexts{"PATH=/usr/bin:/bin", "HOME=/tmp"};
    if (request.keepSanitizerOptions) {
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                environmentTexts.push_back(std::string(name) + "=" + value);
        }
    }
    std::vector<char*> argv, environment;
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    for (std::string& text : environmentTexts) environment.push_back(text.data());
    environment.push_back(nullptr);
    std::vector<ChildLimit> childLimitList = childLimits(limits, group != nullptr, true);

    DescriptorPair report = makePipe(), exec = makePipe(), output = makePipe(), error = makePipe();
    // No user namespace here: made together with a mount namespace it costs the kernel a great
    // deal; a runner that is not root gives the program one of its own instead (init.cpp). The
    // mount namespace is the child's copy of the slot's.
    int namespaces = CLONE_NEWPID | CLONE_NEWIPC | CLONE_NEWUTS;
    std::string input = request.standardInput.empty() ? "/dev/null" : request.standardInput;
    // A solution that may start no process, where no control group refuses one, is killed at its
    // first start: the run then ends as it would at the group's process limit.
    int filter = !request.forbidTracing                ? juryFilter.get()
                 : !group && limits.processes == 1 ? solitaryFilter.get()
                                                   : solutionFilter.get();
    SandboxPlan plan{namespaces,
                     slot.network.get(),
                     slot.fileSystem.get(),
                     steps.data(),
                     steps.size(),
                     request.workingDirectory.empty() ? "/" : sandboxBox,
                     input.c_str(),
                     output.write.get(),
                     error.write.get(),
                     report.write.get(),
                     exec.write.get(),
                     filter,
                     groupFiles.data(),
                     static_cast<int>(groupFiles.size()),
                     initFile.get(),
                     childLimitList.data(),
                     childLimitList.size(),
                     argv.data(),
                     environment.data()};

    int pidfdValue = -1;
    double spawnTime = monotonicSeconds();
    pid_t pid = startRegistered([&] { return startSandbox(plan, pidfdValue); });
    int startError = errno;
    Descriptor pidfd(pidfdValue);
    report.write.reset();
    exec.write.reset();
    output.write.reset();
    error.write.reset();
    if (pid == 0) {
        ProcessResult interrupted;
        interrupted.termination = Termination::Interrupted;
        return interrupted;
    }
    if (pid < 0) throw SandboxError(messages::withReason(messages::cannotStartRun(), startError));
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            // init's end takes the whole pid namespace with it; it is reaped here, whatever
            // ended the run, and nothing of the run is left behind.
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            unregisterProcess(pid);
        }
    } reaper{pid};

    RunWatch watch(pid, std::move(pidfd), std::move(report.read), std::move(exec.read),
                   std::move(output.read), std::move(error.read), request.keptOutputBytes);
    watch.watch(limits, group, spawnTime);
    return resultOf(watch, group, mounts, limits.memoryBytes, filter == solitaryFilter.get());
}

namespace {

// The runs' spaces are mounted in a mount namespace of the runner's own, so that they vanish
// with the runner whatever ends it, and nothing a sandbox mounts reaches the host. Root makes
// one directly; another user first makes a user namespace in which it is root (and stays itself
// outside).
std::string enterPrivateMounts(bool rootRunner) {
    // Read before unshare: inside a new user namespace with no map yet, getuid and getgid give the
    // overflow id.
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (rootRunner) {
        if (unshare(CLONE_NEWNS) != 0) return messages::noPrivateMounts(errno);
    } else {
        // The kernel refuses a new user namespace with EINVAL to a process that has more than one
        // thread, so this must run before the runner starts others.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            int error = errno;
            return error == EPERM || error == ENOSPC || error == EINVAL
                       ? messages::userNamespacesDisabled(error)
                       : messages::noPrivateMounts(error);
        }
        // An unprivileged process may write its gid_map only after setgroups has been denied, so
        // this comes before the maps.
        writeFileText("/proc/self/setgroups", "deny");
        // "0 1000 1" makes the user 1000 outside appear as 0 inside, for one id alone.
        if (!writeFileText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFileText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return messages::userNamespacesDisabled(errno);
    }
    // A new mount namespace can still pass its mounts on to the one it was copied from; making the
    // whole tree private stops that.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // In a chroot, / is a directory of some mount, not a mount of its own.
        return errno == EINVAL ? messages::inChroot() : messages::noPrivateMounts(errno);
    }
    // An empty text means success; otherwise the text is the message for the error.
    return "";
}

// Root of the machine's own user namespace, where every uid is there to be taken; root inside a
// user namespace has only the uids mapped into it.
bool rootOfTheMachine() {
    if (geteuid() != 0) return false;
    std::ifstream map("/proc/self/uid_map");
    // Values that do not match, so that a map which cannot be opened counts as not being root of
    // the machine.
    unsigned long inside = 1, outside = 1, count = 0;
    map >> inside >> outside >> count;
    // The first namespace maps 0 to 0 for 4294967295 ids. Root in a container with "0 100000
    // 65536" fails the test and is treated like an ordinary user.
    return inside == 0 && outside == 0 && count == 4294967295ul;
}

// Roots of runners that ended without removing theirs.
void removeAbandonedRoots() {
    if (DIR* directory = opendir("/tmp")) {
        const std::string prefix = baseName(rootPrefix);
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name.rfind(prefix, 0) != 0) continue;
            // The name ends in the runner's pid; one without a number there gives 0 and is passed
            // over.
            long pid = std::atol(name.c_str() + prefix.size());
            // Signal 0 only asks whether the process exists. EPERM would mean that it lives under
            // another user, so ESRCH alone lets the directory go, and rmdir removes it only if it
            // is empty.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                rmdir(("/tmp/" + name).c_str());
        }
        closedir(directory);
    }
}

}  // namespace

Sandbox::Sandbox(std::unique_ptr<State> state) : state_(std::move(state)) {}

// No run may be under way. The slots go before the control groups they were made from, and the
// root directory goes last.
Sandbox::~Sandbox() {
    if (!state_) return;
    state_->slots.clear();  // their groups, emptied and removed
    state_->groups.reset();
    if (!state_->root.empty()) rmdir(state_->root.c_str());
}

std::unique_ptr<Sandbox> Sandbox::make(bool isolate, AccountingChoice choice) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    auto state = std::make_unique<State>();
    if (!isolate) {
        watchInterrupts();
        return std::unique_ptr<Sandbox>(new Sandbox(std::move(state)));
    }
    state->rootRunner = rootOfTheMachine();
    Descriptor initFile(open(HAUL_SANDBOX_INIT, O_RDONLY | O_CLOEXEC));
    if (!initFile.valid()) throw SandboxError(messages::initMissing(HAUL_SANDBOX_INIT, errno));
    std::string problem = enterPrivateMounts(state->rootRunner);
    if (!problem.empty()) throw SandboxError(problem);
    watchInterrupts();
    removeAbandonedRoots();
    state->root = rootPrefix + std::to_string(getpid());
    if (mkdir(state->root.c_str(), 0755) != 0 && errno != EEXIST)
        throw SandboxError(messages::cannotMakeRoot(state->root, errno));
    state->initFile = std::move(initFile);
    state->isolated = true;
    state->solutionFilter = makeSystemCallFilter(FilterFor::Solution);
    state->solitaryFilter = makeSystemCallFilter(FilterFor::SolutionWithoutProcesses);
    state->juryFilter = makeSystemCallFilter(FilterFor::JuryProgram);
    if (choice == AccountingChoice::Best) state->groups = ControlGroups::make();
    state->buildCommonSteps();
    std::unique_ptr<Sandbox> sandbox(new Sandbox(std::move(state)));
    // A sandbox that cannot be made shows here, not as a failure of every run.
    LaunchRequest probe;
    probe.program = "/usr/bin/true";
    ProcessResult result;
    try {
        result = sandbox->run(probe, ProcessLimits{});
    } catch (const SandboxError& error) {
        throw SandboxError(messages::sandboxDoesNotWork(error.what()));
    }
    if (result.termination != Termination::Exited || result.exitCode != 0)
        throw SandboxError(messages::sandboxDoesNotWork(
            result.startError.empty() ? "/usr/bin/true failed" : result.startError));
    return sandbox;
}

ProcessResult Sandbox::run(const LaunchRequest& request, const ProcessLimits& limits) const {
    return state_->isolated ? state_->runIsolated(request, limits) : runPlain(request, limits);
}

bool Sandbox::isolated() const { return state_->isolated; }

Accounting Sandbox::accounting() const {
    if (!state_->isolated) return Accounting::NotIsolated;
    // Tells callers how the limits are held: by a control group for the whole run, or by limits on
    // processes and sampling.
    return state_->groups ? Accounting::ControlGroups : Accounting::ProcessLimit;
}

// The path by which the program can open a bound file. A plain run binds nothing, so there the
// program must be given the source path.
std::string Sandbox::visiblePath(const Binding& binding) const {
    return state_->isolated ? binding.target : binding.source;
}

// Mounts a tmpfs of the given size on a directory that must already exist. It lives in the
// runner's private mount namespace, and a run sees it when its request names the directory.
// Without isolation the directory stays an ordinary one with no bound on its size.
void Sandbox::makeRunSpace(const std::string& directory, std::uint64_t bytes) const {
    if (!state_->isolated) return;
    std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=4096,mode=0755";
    if (mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        throw SandboxError(messages::cannotMakeRunSpace(directory, errno));
}

// A directory that cannot be examined counts as not full.
bool Sandbox::runSpaceFull(const std::string& directory) const {
    if (!state_->isolated) return false;
    struct statvfs space {};
    // Full of data, or of files (the space holds a few thousand).
    return statvfs(directory.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0);
}

void Sandbox::removeRunSpace(const std::string& directory) const {
    // A lazy unmount succeeds even while something still uses the space; the directory underneath
    // stays.
    if (state_->isolated) umount2(directory.c_str(), MNT_DETACH);
}

// The namespace has to be written out: the bare name would find this method, which would then call
// itself without end.
void Sandbox::killStrayDescendants() const { isolation::killStrayDescendants(); }

}  // namespace isolation
