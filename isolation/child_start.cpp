// The children of runs. Only async-signal-safe calls between the clone (or vfork) and exec: the
// runner has other threads.
#include "isolation/child_start.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/interrupts.h"
#include "isolation/init_protocol.h"

namespace isolation {
using host::startRegistered;
using host::unregisterProcess;

namespace {

using init::Report;
using init::ReportKind;
using init::SetupStep;

// The children run on stacks of their own, which the address sanitizer does not know: their
// functions are left uninstrumented, so that it neither warns about them nor misreads them.
#define HAUL_CHILD_CODE __attribute__((no_sanitize("address", "undefined")))

// Descriptors are moved up here first, so that none lands on another's place on the way down.
constexpr int highDescriptors = 100;

[[noreturn]] HAUL_CHILD_CODE void setupFailed(int reportPipe, SetupStep step, int detail = -1) {
    Report report;
    report.kind = ReportKind::SetupFailed;
    report.step = step;
    report.error = errno;
    report.detail = detail;
    ssize_t ignored = write(reportPipe, &report, sizeof report);
    (void)ignored;
    _exit(127);
}

// The whole of `source` (read from its start, whatever its offset) in a new file at `target`.
HAUL_CHILD_CODE bool copyFile(int source, const char* target, mode_t mode) {
    int copy = open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (copy < 0) return false;
    off_t offset = 0;
    ssize_t sent;
    do {
        sent = sendfile(copy, source, &offset, std::size_t{1} << 30);
    } while (sent > 0 || (sent < 0 && errno == EINTR));
    int error = errno;
    bool copied = sent == 0 && fchmod(copy, mode) == 0;
    if (!copied) error = errno;
    close(copy);
    errno = error;
    return copied;
}

HAUL_CHILD_CODE bool runStep(const MountStep& step) {
    switch (step.kind) {
        case MountStep::Directory:
            return mkdir(step.target, 0755) == 0 || errno == EEXIST;
        case MountStep::File: {
            int fd = open(step.target, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return errno == EEXIST;
            close(fd);
            return true;
        }
        case MountStep::Link:
            return symlink(step.source, step.target) == 0;
        case MountStep::Mount:
            return mount(step.source, step.target, step.type, step.flags, step.data) == 0;
        case MountStep::ReadOnly:
            return mount(nullptr, step.target, nullptr,
                         MS_REMOUNT | MS_BIND | MS_RDONLY | step.flags, nullptr) == 0;
        case MountStep::Attach:
            return move_mount(step.descriptor, "", AT_FDCWD, step.target,
                              MOVE_MOUNT_F_EMPTY_PATH) == 0;
        case MountStep::Copy:
            return copyFile(step.descriptor, step.target, static_cast<mode_t>(step.flags));
        case MountStep::Detach:
            return umount2(step.target, MNT_DETACH) == 0;
    }
    return false;
}

HAUL_CHILD_CODE int sandboxChild(void* argument) {
    const SandboxPlan& plan = *static_cast<const SandboxPlan*>(argument);
    int report = plan.reportPipe;
    // A session of its own has no controlling terminal: the run cannot write on the runner's
    // terminal, read from it, or get its signals.
    setsid();
    // The run dies with the runner, even when the runner is killed by SIGKILL.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setns(plan.network, CLONE_NEWNET) != 0) setupFailed(report, SetupStep::Namespaces);
    if (sethostname("box", 3) != 0) setupFailed(report, SetupStep::Hostname);
    int input = open(plan.standardInput, O_RDONLY | O_CLOEXEC);
    if (input < 0) setupFailed(report, SetupStep::StandardInput);
    // The slot's root becomes the run's, in a copy of the slot's namespace of the run's own: what
    // the run mounts is gone with it.
    if (setns(plan.fileSystem, CLONE_NEWNS) != 0 || unshare(CLONE_NEWNS) != 0)
        setupFailed(report, SetupStep::RootSwitch);
    for (std::size_t index = 0; index < plan.stepCount; ++index) {
        if (!runStep(plan.steps[index]))
            setupFailed(report, SetupStep::FileSystem, static_cast<int>(index));
    }
    if (chdir(plan.directory) != 0) setupFailed(report, SetupStep::RootSwitch);
    // Standard streams, init's pipes and the group files at their places; nothing else
    // the runner has open reaches the run.
    int sources[3 + 3 + init::maximumGroupDescriptors];
    int count = 0;
    sources[count++] = input;
    sources[count++] = plan.outputPipe;
    sources[count++] = plan.errorPipe;
    sources[count++] = plan.reportPipe;
    sources[count++] = plan.execPipe;
    sources[count++] = plan.filterFile;
    for (int index = 0; index < plan.groupCount; ++index) sources[count++] = plan.groups[index];
    int high[sizeof sources / sizeof *sources];
    for (int index = 0; index < count; ++index) {
        high[index] = fcntl(sources[index], F_DUPFD_CLOEXEC, highDescriptors);
        if (high[index] < 0) setupFailed(report, SetupStep::StandardStreams);
    }
    int initFile = fcntl(plan.initFile, F_DUPFD_CLOEXEC, highDescriptors);
    if (initFile < 0) setupFailed(report, SetupStep::StandardStreams);
    for (int index = 0; index < count; ++index) {
        if (dup2(high[index], index) < 0) setupFailed(report, SetupStep::StandardStreams);
    }
    report = init::reportDescriptor;
    if (syscall(SYS_close_range, static_cast<unsigned>(count), ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        setupFailed(report, SetupStep::StandardStreams);
    // The limits last: the descriptor limit would stop the moves above.
    for (std::size_t index = 0; index < plan.limitCount; ++index) {
        const ChildLimit& limit = plan.limits[index];
        rlimit value{limit.soft, limit.hard};
        if (setrlimit(limit.resource, &value) == 0) continue;
        // Without the right to raise a hard limit, as far as it goes.
        rlimit current{};
        if (errno != EPERM || getrlimit(limit.resource, &current) != 0)
            setupFailed(report, SetupStep::Limits);
        value = {std::min(limit.soft, current.rlim_max), std::min(limit.hard, current.rlim_max)};
        if (setrlimit(limit.resource, &value) != 0) setupFailed(report, SetupStep::Limits);
    }
    syscall(SYS_execveat, initFile, "", plan.argv, plan.environment, AT_EMPTY_PATH);
    setupFailed(report, SetupStep::Init);
}

[[noreturn]] void plainFailed(int pipe, int step) {
    PlainFailure failure{step, errno};
    ssize_t ignored = write(pipe, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

[[noreturn]] void plainChild(const PlainPlan& plan) {
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int pipe = plan.failurePipe;
    if (plan.workingDirectory && chdir(plan.workingDirectory) != 0)
        plainFailed(pipe, PlainDirectory);
    int input = open(plan.standardInput, O_RDONLY | O_CLOEXEC);
    if (input < 0) plainFailed(pipe, PlainInput);
    int sources[3] = {input, plan.outputPipe, plan.errorPipe};
    int high[3];
    pipe = fcntl(pipe, F_DUPFD_CLOEXEC, highDescriptors);
    for (int index = 0; index < 3; ++index) {
        high[index] = fcntl(sources[index], F_DUPFD_CLOEXEC, highDescriptors);
        if (high[index] < 0 || pipe < 0) plainFailed(plan.failurePipe, PlainStreams);
    }
    for (int index = 0; index < 3; ++index) {
        if (dup2(high[index], index) < 0) plainFailed(pipe, PlainStreams);
    }
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    for (std::size_t index = 0; index < plan.limitCount; ++index) {
        const ChildLimit& limit = plan.limits[index];
        rlimit value{limit.soft, limit.hard};
        if (setrlimit(limit.resource, &value) == 0) continue;
        rlimit current{};
        if (errno != EPERM || getrlimit(limit.resource, &current) != 0)
            plainFailed(pipe, PlainLimits);
        value = {std::min(limit.soft, current.rlim_max), std::min(limit.hard, current.rlim_max)};
        if (setrlimit(limit.resource, &value) != 0) plainFailed(pipe, PlainLimits);
    }
    execv(plan.program, plan.argv);
    plainFailed(pipe, PlainExec);
}

}  // namespace

// The child shares the runner's memory until its exec (CLONE_VM with CLONE_VFORK): that spares
// copying the page tables of a runner with many threads, once a run. The address sanitizer keeps
// state a child would share, so its builds copy.
pid_t startSandbox(const SandboxPlan& plan, int& pidfd) {
    alignas(64) static thread_local char stack[64 * 1024];
    int flags = plan.namespaces | CLONE_PIDFD | SIGCHLD;
#if !defined(__SANITIZE_ADDRESS__)
    flags |= CLONE_VM | CLONE_VFORK;
#endif
    pidfd = -1;
    return clone(sandboxChild, stack + sizeof stack, flags, const_cast<SandboxPlan*>(&plan),
                 &pidfd);
}

namespace {

// A helper child of the runner's (registered, so that no sweep takes it for a stray) reaped once
// it has done its work; false with errno when it could not be started.
bool reapHelper(pid_t pid) {
    if (pid == 0) errno = EINTR;  // the runner is interrupted: nothing was started
    if (pid <= 0) return false;
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    unregisterProcess(pid);
    return true;
}

struct SlotFileSystemRequest {
    const MountStep* steps;
    std::size_t stepCount;
    const char* root;
    int fileSystem = -1, rootDirectory = -1;
    int error = 0;
    int failedStep = 0;
    int failedMount = -1;
};

[[noreturn]] HAUL_CHILD_CODE void slotFileSystemFailed(SlotFileSystemRequest* request,
                                                       SetupStep step, int mount = -1) {
    request->error = errno;
    request->failedStep = static_cast<int>(step);
    request->failedMount = mount;
    _exit(1);
}

HAUL_CHILD_CODE int slotFileSystemChild(void* argument) {
    auto* request = static_cast<SlotFileSystemRequest*>(argument);
    for (std::size_t index = 0; index < request->stepCount; ++index) {
        if (!runStep(request->steps[index]))
            slotFileSystemFailed(request, SetupStep::FileSystem, static_cast<int>(index));
    }
    request->fileSystem = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (request->fileSystem < 0) slotFileSystemFailed(request, SetupStep::Namespaces);
    // The built root becomes /, and the host's tree is gone from the namespace.
    if (chdir(request->root) != 0 || syscall(SYS_pivot_root, ".", ".") != 0 ||
        umount2(".", MNT_DETACH) != 0)
        slotFileSystemFailed(request, SetupStep::RootSwitch);
    request->rootDirectory = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (request->rootDirectory < 0) slotFileSystemFailed(request, SetupStep::RootSwitch);
    _exit(0);
}

struct NetworkRequest {
    int fd = -1;
    int error = 0;
};

HAUL_CHILD_CODE int networkChild(void* argument) {
    auto* request = static_cast<NetworkRequest*>(argument);
    request->fd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    request->error = errno;
    _exit(0);
}

}  // namespace

// The child shares the runner's memory and descriptors (CLONE_VM, CLONE_FILES), so what it opens
// is the runner's to keep once it is gone.
int makeSlotFileSystem(const MountStep* steps, std::size_t stepCount, const char* root,
                       int& rootDirectory, int& failedStep, int& failedMount) {
    alignas(64) static thread_local char stack[16 * 1024];
    SlotFileSystemRequest request{steps, stepCount, root};
    failedStep = static_cast<int>(SetupStep::Namespaces);  // unless the child names its step
    pid_t pid = startRegistered([&] {
        return clone(slotFileSystemChild, stack + sizeof stack,
                     CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_NEWNS | SIGCHLD, &request);
    });
    if (!reapHelper(pid)) return -1;
    if (request.error != 0) {
        if (request.fileSystem >= 0) close(request.fileSystem);
        if (request.rootDirectory >= 0) close(request.rootDirectory);
        failedStep = request.failedStep;
        failedMount = request.failedMount;
        errno = request.error;
        return -1;
    }
    rootDirectory = request.rootDirectory;
    return request.fileSystem;
}

// The child shares the runner's descriptors (CLONE_FILES), so the namespace it opens is the
// runner's to keep once it is gone.
int makeNetworkNamespace() {
    alignas(64) static thread_local char stack[16 * 1024];
    NetworkRequest request;
    pid_t pid = startRegistered([&] {
        return clone(networkChild, stack + sizeof stack,
                     CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_NEWNET | SIGCHLD, &request);
    });
    if (!reapHelper(pid)) return -1;
    errno = request.error;
    return request.fd;
}

__attribute__((noinline)) pid_t startPlain(const PlainPlan& plan) {
#if defined(__SANITIZE_ADDRESS__)
    pid_t pid = fork();
#else
    pid_t pid = vfork();
#endif
    if (pid == 0) plainChild(plan);
    return pid;
}

}  // namespace isolation
