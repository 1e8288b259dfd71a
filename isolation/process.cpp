// Process control on Linux: fork, a session (and so a process group) per run, resource limits and
// the run's control group set in the child before exec, bubblewrap as the program that makes the
// sandbox, a pidfd and the output pipes to sleep on, and a registry of the processes being run so
// that the interrupt watcher and the stray sweep never touch a process some run is still waiting
// for. No lock is held while the runner waits for a process.
#include "isolation/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "isolation/control_group.h"
#include "isolation/launcher.h"
#include "isolation/messages.h"

namespace isolation {
namespace {

std::mutex registryMutex;          // guards runningProcesses; held across fork so a new child is
std::set<pid_t> runningProcesses;  // registered before any sweep can see it
std::mutex sweepMutex;
std::atomic<int> receivedSignal{0};

bool isolatedRuns = false;
Accounting accountingUsed = Accounting::NotIsolated;
std::string bubblewrapPath;
int launcherFile = -1;  // the launcher's executable, handed to every sandbox
pid_t runnerPid = 0;

// Inside the sandbox: the run's user, its directory, where the program is bound.
constexpr const char* sandboxUser = "1000";
constexpr const char* sandboxBox = "/box";
constexpr const char* sandboxProgramDirectory = "/program";
constexpr const char* python = "/usr/bin/python3";
constexpr const char* processLimiter = "/usr/bin/prlimit";
constexpr std::uint64_t juryTemporaryBytes = std::uint64_t{64} << 20;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double seconds(const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the child reports through the close-on-exec pipe when it cannot reach exec.
struct StartFailure {
    int step;
    int error;
};
enum StartStep {
    StepDirectory = 1,
    StepInput,
    StepOutput,
    StepError,
    StepLimits,
    StepExec,
    StepControlGroup
};

std::string stepText(int step) {
    switch (step) {
        case StepDirectory:
            return messages::cannotEnterDirectory();
        case StepInput:
            return messages::cannotOpenStandardStream("input");
        case StepOutput:
            return messages::cannotOpenStandardStream("output");
        case StepError:
            return messages::cannotOpenStandardStream("error");
        case StepLimits:
            return messages::cannotSetLimit();
        case StepControlGroup:
            return messages::cannotJoinControlGroup();
        case StepExec:
            return messages::cannotExecute();
    }
    return messages::cannotExecute();
}

// Only async-signal-safe calls from here to exec: the runner has other threads.
[[noreturn]] void reportStartFailure(int pipe, int step) {
    StartFailure failure{step, errno};
    ssize_t ignored = write(pipe, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

void setLimit(int pipe, int resource, rlim_t soft, rlim_t hard) {
    rlimit limit{soft, hard};
    if (setrlimit(resource, &limit) == 0) return;
    // Without the right to raise the hard limit (not root), as far as it goes.
    rlimit current{};
    if (errno == EPERM && getrlimit(resource, &current) == 0) {
        limit = {std::min(soft, current.rlim_max), std::min(hard, current.rlim_max)};
        if (setrlimit(resource, &limit) == 0) return;
    }
    reportStartFailure(pipe, StepLimits);
}

// The seccomp filter of a traced-free run: ptrace fails with EPERM, every other call passes;
// calls of another architecture's numbering (which would dodge the test) fail too.
std::vector<sock_filter> noTracingFilter() {
#if defined(__x86_64__)
    constexpr unsigned architecture = AUDIT_ARCH_X86_64;
    constexpr unsigned foreignNumbers = 0x40000000;  // the x32 calls
#elif defined(__aarch64__)
    constexpr unsigned architecture = AUDIT_ARCH_AARCH64;
    constexpr unsigned foreignNumbers = 0xffffffff;
#else
    return {};
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    constexpr unsigned deny = SECCOMP_RET_ERRNO | EPERM;
    return {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, deny),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, foreignNumbers, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ptrace, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, deny),
    };
#endif
}

// The descriptor the child hands bubblewrap the filter on.
constexpr int filterDescriptor = 4;

struct ChildPlan {
    const char* program;
    char* const* argv;
    char* const* environment;      // nullptr: the runner's own
    const char* workingDirectory;  // nullptr: stay
    const char* standardInput;
    int outputPipe;
    int errorPipe;
    const RunGroup* group;  // nullptr: none
    int filterPipe;         // -1: none
    int launcherChannel;    // -1: none
    bool isolated;
    ProcessLimits limits;
};

[[noreturn]] void startChild(const ChildPlan& plan, int pipe) {
    // A session of its own is also a group of its own, and it has no controlling terminal: the
    // run cannot write on the runner's terminal, read from it, or get the terminal's signals.
    setsid();
    // The run dies with the runner, even when the runner is killed by SIGKILL.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != runnerPid) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (plan.group && !plan.group->joinFromChild()) reportStartFailure(pipe, StepControlGroup);
    if (plan.workingDirectory && chdir(plan.workingDirectory) != 0)
        reportStartFailure(pipe, StepDirectory);
    int input = open(plan.standardInput, O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0) reportStartFailure(pipe, StepInput);
    if (dup2(plan.outputPipe, STDOUT_FILENO) < 0) reportStartFailure(pipe, StepOutput);
    if (dup2(plan.errorPipe, STDERR_FILENO) < 0) reportStartFailure(pipe, StepError);
    // Nothing else the runner has open reaches the run: not the other runs' files, not the
    // answers another thread is reading.
    // Out of the way first, so that neither lands on the other's place.
    int high = fcntl(pipe, F_DUPFD_CLOEXEC, 16);
    int filter = plan.filterPipe >= 0 ? fcntl(plan.filterPipe, F_DUPFD_CLOEXEC, 16) : -1;
    int channel = plan.launcherChannel >= 0 ? fcntl(plan.launcherChannel, F_DUPFD_CLOEXEC, 16) : -1;
    int launcher = plan.launcherChannel >= 0 ? fcntl(launcherFile, F_DUPFD_CLOEXEC, 16) : -1;
    if (high < 0 || dup2(high, 3) < 0) _exit(127);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    pipe = 3;
    if (plan.filterPipe >= 0 && (filter < 0 || dup2(filter, filterDescriptor) < 0))
        reportStartFailure(pipe, StepExec);
    // The launcher's two descriptors pass through bubblewrap (not close-on-exec).
    if (plan.launcherChannel >= 0 &&
        (channel < 0 || launcher < 0 || dup2(channel, launcher::channelDescriptor) < 0 ||
         dup2(launcher, launcher::fileDescriptor) < 0))
        reportStartFailure(pipe, StepExec);
    if (plan.filterPipe < 0) close(filterDescriptor);
    if (plan.launcherChannel < 0) {
        close(launcher::channelDescriptor);
        close(launcher::fileDescriptor);
    }
    syscall(SYS_close_range, static_cast<unsigned>(launcher::fileDescriptor + 1), ~0u, 0u);

    setLimit(pipe, RLIMIT_CORE, 0, 0);
    const ProcessLimits& limits = plan.limits;
    if (limits.cpuSeconds > 0) {
        // A backstop only: the runner stops the run at the exact CPU limit itself, this catches
        // a process that escaped the runner's watch.
        rlim_t cpu = static_cast<rlim_t>(std::ceil(limits.cpuSeconds)) + 1;
        setLimit(pipe, RLIMIT_CPU, cpu, cpu + 1);
    }
    if (limits.stackBytes > 0) setLimit(pipe, RLIMIT_STACK, limits.stackBytes, limits.stackBytes);
    if (limits.addressSpaceBytes > 0)
        setLimit(pipe, RLIMIT_AS, limits.addressSpaceBytes, limits.addressSpaceBytes);
    if (limits.fileSizeBytes > 0)
        setLimit(pipe, RLIMIT_FSIZE, limits.fileSizeBytes, limits.fileSizeBytes);
    // Not isolated, a process limit holds for the runner's user (and not at all for root).
    if (!plan.isolated && limits.processes > 0)
        setLimit(pipe, RLIMIT_NPROC, static_cast<rlim_t>(limits.processes),
                 static_cast<rlim_t>(limits.processes));

    if (plan.environment) {
        execve(plan.program, plan.argv, plan.environment);
    } else {
        execv(plan.program, plan.argv);
    }
    reportStartFailure(pipe, StepExec);
}

// The runner has many threads and a fair amount of memory: vfork spares copying its page tables
// and the flushes that copy costs every thread, once for every run. The child makes only
// async-signal-safe calls on frames below this one and never returns from it (it execs or
// exits), and the calling thread waits meanwhile. The address sanitizer keeps state a child
// would share, so its builds fork.
__attribute__((noinline)) pid_t spawnChild(const ChildPlan& plan, int pipe) {
#if defined(__SANITIZE_ADDRESS__)
    pid_t pid = fork();
#else
    pid_t pid = vfork();
#endif
    if (pid == 0) startChild(plan, pipe);
    return pid;
}

bool hasEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the zombie in place, so the group id stays ours until the group is killed.
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

int openPidDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void readPids(const std::string& path, std::vector<pid_t>& pids) {
    std::ifstream file(path);
    long pid;
    while (file >> pid) pids.push_back(static_cast<pid_t>(pid));
}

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
double treeCpuSeconds(pid_t pid, int depth = 0) {
    double total = processCpuSeconds(pid);
    if (depth < 8) {
        for (pid_t child : childrenOf(pid)) total += treeCpuSeconds(child, depth + 1);
    }
    return total;
}

// The largest resident peak (VmHWM) among a process and its live descendants.
std::uint64_t treePeakMemoryBytes(pid_t pid, int depth = 0) {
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

void watchInterrupts(sigset_t signals) {
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        receivedSignal = signal;
        std::lock_guard<std::mutex> lock(registryMutex);
        for (pid_t pid : runningProcesses) kill(-pid, SIGKILL);
    }
}

// One output pipe of a run: drained into the first `limit` bytes, the rest counted.
struct Drain {
    int fd = -1;
    std::size_t limit = 0;
    std::string kept;
    std::uint64_t total = 0;

    void readAvailable() {
        if (fd < 0) return;
        char buffer[65536];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                total += static_cast<std::uint64_t>(got);
                if (kept.size() < limit)
                    kept.append(buffer, std::min<std::size_t>(limit - kept.size(), got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) {  // every writer is gone
                close(fd);
                fd = -1;
            }
            return;
        }
    }
    ~Drain() {
        if (fd >= 0) close(fd);
    }
};

// The sandbox's view of the machine: read-only system files, its own /proc and /dev.
std::vector<std::string> systemView() {
    std::vector<std::string> arguments{"--ro-bind", "/usr", "/usr"};
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        char target[4096];
        ssize_t length = readlink(top, target, sizeof target - 1);
        if (length > 0) {
            // On a merged /usr (Debian 12) these are links into /usr.
            arguments.insert(arguments.end(), {"--symlink", std::string(target, length), top});
        } else if (access(top, F_OK) == 0) {
            arguments.insert(arguments.end(), {"--ro-bind", top, top});
        }
    }
    arguments.insert(arguments.end(), {"--proc", "/proc"});
    // The few devices a program may open, bound one by one: a whole new /dev costs several
    // times as much to make, and every mount counts.
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/urandom"})
        arguments.insert(arguments.end(), {"--dev-bind", device, device});
    return arguments;
}

// The whole command line: bubblewrap and what it runs, or the program alone.
std::vector<std::string> commandLine(const LaunchRequest& request, const ProcessLimits& limits,
                                     bool withControlGroup, bool withFilter) {
    bool script = endsWith(request.program, ".py");
    std::vector<std::string> inner;
    if (!isolatedRuns) {
        if (script) inner.push_back(python);
        inner.push_back(request.program);
        inner.insert(inner.end(), request.arguments.begin(), request.arguments.end());
        return inner;
    }
    std::string program = std::string(sandboxProgramDirectory) + "/" + baseName(request.program);
    if (!withControlGroup && limits.processes > 0) {
        // Without a control group the sandbox's own user meets a process limit instead: the
        // sandbox's first process and the program count.
        inner.insert(inner.end(),
                     {processLimiter, "--nproc=" + std::to_string(limits.processes + 1), "--"});
    }
    // The launcher comes right before the program: what the run used until it starts the
    // program is the sandbox's.
    inner.push_back("/proc/self/fd/" + std::to_string(launcher::fileDescriptor));
    if (script) inner.push_back(python);
    inner.push_back(program);
    inner.insert(inner.end(), request.arguments.begin(), request.arguments.end());

    std::vector<std::string> command{bubblewrapPath,
                                     "--unshare-all",
                                     "--unshare-user",
                                     "--uid",
                                     sandboxUser,
                                     "--gid",
                                     sandboxUser,
                                     "--disable-userns",
                                     "--die-with-parent",
                                     "--new-session",
                                     "--cap-drop",
                                     "ALL",
                                     "--hostname",
                                     "box",
                                     "--clearenv",
                                     "--setenv",
                                     "PATH",
                                     "/usr/bin:/bin",
                                     "--setenv",
                                     "HOME",
                                     "/tmp"};
    if (request.keepSanitizerOptions) {
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                command.insert(command.end(), {"--setenv", name, value});
        }
    }
    std::vector<std::string> view = systemView();
    command.insert(command.end(), view.begin(), view.end());
    if (!request.temporaryDirectory.empty()) {
        command.insert(command.end(), {"--bind", request.temporaryDirectory, "/tmp"});
    } else {
        command.insert(command.end(),
                       {"--size", std::to_string(juryTemporaryBytes), "--tmpfs", "/tmp"});
    }
    if (!request.workingDirectory.empty()) {
        command.insert(command.end(),
                       {"--bind", request.workingDirectory, sandboxBox, "--chdir", sandboxBox});
    } else {
        command.insert(command.end(), {"--chdir", "/"});
    }
    command.insert(command.end(), {"--ro-bind", request.program, program});
    for (const Binding& file : request.files)
        command.insert(command.end(), {"--ro-bind", file.source, file.target});
    if (withFilter) command.insert(command.end(), {"--seccomp", std::to_string(filterDescriptor)});
    command.insert(command.end(), {"--remount-ro", "/", "--"});
    command.insert(command.end(), inner.begin(), inner.end());
    return command;
}

// bubblewrap reports its own failures as "bwrap: ..." with exit code 1; an exec failure as
// "bwrap: execvp PROGRAM: REASON".
bool sandboxFailed(const ProcessResult& result, std::string& why) {
    const std::string& error = result.standardError;
    if (result.termination != Termination::Exited || result.exitCode != 1 ||
        error.rfind("bwrap: ", 0) != 0)
        return false;
    std::string line = error.substr(7, error.find('\n') - 7);
    if (line.rfind("execvp ", 0) == 0) {
        std::size_t colon = line.find(": ");
        why = messages::withReason(messages::cannotExecute(),
                                   colon == std::string::npos ? line : line.substr(colon + 2));
    } else {
        why = messages::cannotSandbox(line);
    }
    return true;
}

bool writeFileText(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// The runs' spaces are mounted in a mount namespace of the runner's own, so that they vanish
// with the runner whatever ends it. Root makes one directly; another user first makes a user
// namespace in which it is root (and stays itself outside).
std::string enterPrivateMounts() {
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0) return messages::noPrivateMounts(std::strerror(errno));
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return messages::noPrivateMounts(std::strerror(errno));
        writeFileText("/proc/self/setgroups", "deny");
        if (!writeFileText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFileText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return messages::noPrivateMounts(std::strerror(errno));
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return messages::noPrivateMounts(std::strerror(errno));
    return "";
}

std::string findBubblewrap() {
    std::string path = "/usr/bin/bwrap";
    if (access(path.c_str(), X_OK) == 0) return path;
    if (const char* search = std::getenv("PATH")) {
        std::istringstream directories(search);
        for (std::string directory; std::getline(directories, directory, ':');) {
            std::string candidate = directory + "/bwrap";
            if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return "";
}

// bubblewrap starts the program with execvp, which hands a file that is no program to the shell;
// such a file is refused here with the error exec gives it.
bool startsAsProgram(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // exec will say what is wrong
    char start[4] = {};
    ssize_t got = read(fd, start, sizeof start);
    close(fd);
    return (got == 4 && std::memcmp(start,
                                    "\x7f"
                                    "ELF",
                                    4) == 0) ||
           (got >= 2 && start[0] == '#' && start[1] == '!');
}

}  // namespace

std::string visiblePath(const Binding& binding) {
    return isolatedRuns ? binding.target : binding.source;
}

std::string installProcessGuard(bool isolate) {
    runnerPid = getpid();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::string problem;
    if (isolate) {
        bubblewrapPath = findBubblewrap();
        if (bubblewrapPath.empty()) problem = messages::bubblewrapMissing();
        if (problem.empty()) {
            launcherFile = open(HAUL_LAUNCHER, O_RDONLY | O_CLOEXEC);
            if (launcherFile < 0)
                problem = messages::launcherMissing(HAUL_LAUNCHER, std::strerror(errno));
        }
        if (problem.empty()) problem = enterPrivateMounts();
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(watchInterrupts, signals).detach();
    if (!isolate || !problem.empty()) return problem;

    isolatedRuns = true;
    accountingUsed = prepareControlGroups() ? Accounting::ControlGroups : Accounting::ProcessLimit;
    // A sandbox that cannot start shows here, not as a runtime error of every run.
    LaunchRequest probe;
    probe.program = "/usr/bin/true";
    ProcessResult result = runProcess(probe, ProcessLimits{});
    if (result.termination != Termination::Exited || result.exitCode != 0) {
        std::string line = result.standardError.substr(0, result.standardError.find('\n'));
        if (line.empty()) line = result.startError;
        isolatedRuns = false;
        releaseProcessGuard();
        return messages::sandboxDoesNotWork(line);
    }
    return "";
}

void releaseProcessGuard() {
    if (accountingUsed == Accounting::ControlGroups) removeControlGroups();
}

Accounting accounting() { return isolatedRuns ? accountingUsed : Accounting::NotIsolated; }

bool interruptRequested() { return receivedSignal != 0; }

int interruptSignal() { return receivedSignal; }

void killStrayDescendants() {
    std::lock_guard<std::mutex> sweepLock(sweepMutex);
    // A killed stray's own children come to the runner next; a few passes empty the tree.
    constexpr int maximumPasses = 64;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        bool foundStray = false;
        for (pid_t pid : childrenOfRunner()) {
            {
                std::lock_guard<std::mutex> lock(registryMutex);
                if (runningProcesses.count(pid)) continue;
            }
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

void makeRunSpace(const std::string& directory, std::uint64_t bytes) {
    if (!isolatedRuns) return;
    std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=4096,mode=0755";
    if (mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        throw std::runtime_error(messages::cannotMakeRunSpace(directory, std::strerror(errno)));
}

bool runSpaceFull(const std::string& directory) {
    if (!isolatedRuns) return false;
    struct statvfs space {};
    // Full of data, or of files (the space holds a few thousand).
    return statvfs(directory.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0);
}

void removeRunSpace(const std::string& directory) {
    if (isolatedRuns) umount2(directory.c_str(), MNT_DETACH);
}

ProcessResult runProcess(const LaunchRequest& request, const ProcessLimits& limits) {
    ProcessResult result;
    if (isolatedRuns && !endsWith(request.program, ".py") && !startsAsProgram(request.program)) {
        result.startError = messages::withReason(messages::cannotExecute(), std::strerror(ENOEXEC));
        return result;
    }
    std::unique_ptr<RunGroup> group;
    if (isolatedRuns && accountingUsed == Accounting::ControlGroups) {
        // Beside the program, the group holds bubblewrap and the sandbox's first process.
        int processes = limits.processes > 0 ? limits.processes + 2 : 0;
        group = RunGroup::make(limits.memoryBytes, processes);
        if (!group) {
            result.startError = messages::cannotMakeControlGroup();
            return result;
        }
    }
    ProcessLimits applied = limits;
    // With a control group the kernel counts the memory of the whole run; only without one does
    // the address space stand in for it.
    if (group) applied.addressSpaceBytes = 0;

    // The filter travels in a memory file: read to its end, whoever else holds it.
    int filterPipe[1] = {-1};
    if (isolatedRuns && request.forbidTracing) {
        std::vector<sock_filter> filter = noTracingFilter();
        std::size_t bytes = filter.size() * sizeof(sock_filter);
        if (!filter.empty()) filterPipe[0] = memfd_create("haul-seccomp", MFD_CLOEXEC);
        if (filterPipe[0] >= 0 &&
            (write(filterPipe[0], filter.data(), bytes) != static_cast<ssize_t>(bytes) ||
             lseek(filterPipe[0], 0, SEEK_SET) != 0)) {
            close(filterPipe[0]);
            filterPipe[0] = -1;
        }
    }
    struct FilterClose {
        int fd;
        ~FilterClose() {
            if (fd >= 0) close(fd);
        }
    } filterClose{filterPipe[0]};
    std::vector<std::string> argumentTexts =
        commandLine(request, limits, group != nullptr, filterPipe[0] >= 0);
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int startPipe[2], outputPipe[2], errorPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
        result.startError = messages::withReason(messages::cannotMakePipe(), std::strerror(errno));
        return result;
    }
    if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0) {
        result.startError = messages::withReason(messages::cannotMakePipe(), std::strerror(errno));
        close(startPipe[0]);
        close(startPipe[1]);
        return result;
    }
    // The runner's end of the channel with the launcher, and the launcher's.
    int channel[2] = {-1, -1};
    if (isolatedRuns && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
        result.startError = messages::withReason(messages::cannotMakePipe(), std::strerror(errno));
        for (int fd :
             {startPipe[0], startPipe[1], outputPipe[0], outputPipe[1], errorPipe[0], errorPipe[1]})
            close(fd);
        return result;
    }
    struct ChannelClose {
        int fd;
        ~ChannelClose() {
            if (fd >= 0) close(fd);
        }
    } channelClose{channel[0]};
    Drain output;
    output.fd = outputPipe[0];
    output.limit = request.keptOutputBytes;
    Drain error;
    error.fd = errorPipe[0];
    error.limit = request.keptOutputBytes;
    fcntl(output.fd, F_SETFL, O_NONBLOCK);
    fcntl(error.fd, F_SETFL, O_NONBLOCK);

    bool isolated = isolatedRuns;
    std::string workingDirectory = isolated ? "" : request.workingDirectory;
    ChildPlan plan{argumentTexts[0].c_str(),
                   argv.data(),
                   nullptr,
                   workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
                   request.standardInput.empty() ? "/dev/null" : request.standardInput.c_str(),
                   outputPipe[1],
                   errorPipe[1],
                   group.get(),
                   filterPipe[0],
                   channel[1],
                   isolated,
                   applied};

    double startTime = monotonicSeconds();
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (interruptRequested()) {
            for (int fd : {startPipe[0], startPipe[1], outputPipe[1], errorPipe[1], channel[1]})
                if (fd >= 0) close(fd);
            result.termination = Termination::Interrupted;
            return result;
        }
        pid = spawnChild(plan, startPipe[1]);
        if (pid > 0) runningProcesses.insert(pid);
    }
    for (int fd : {startPipe[1], outputPipe[1], errorPipe[1], channel[1]})
        if (fd >= 0) close(fd);
    if (pid < 0) {
        close(startPipe[0]);
        result.startError = messages::withReason(messages::cannotFork(), std::strerror(errno));
        return result;
    }
    // The child made its session before exec, so once the pipe reports exec (or a failure) the
    // group exists. The parent must not set the group itself: a group leader cannot start a
    // session.
    StartFailure failure{};
    ssize_t reported;
    do {
        reported = read(startPipe[0], &failure, sizeof failure);
    } while (reported < 0 && errno == EINTR);
    close(startPipe[0]);

    int pidDescriptor = openPidDescriptor(pid);
    Termination stoppedBy = Termination::Exited;  // Exited: not stopped by the runner
    double endTime = startTime;
    // The CPU time bubblewrap spends making the sandbox is not the program's: what the run used
    // until the launcher was about to start the program is taken off.
    bool programStarted = !isolated;
    double setupCpu = 0;
    int launcherChannel = channel[0];
    // Without a control group the sandbox's processes are not the runner's children, so their
    // usage is sampled while they run.
    bool sampleTree = isolated && !group;
    double sampledCpu = 0;
    std::uint64_t sampledMemory = 0;
    for (;;) {
        output.readAvailable();
        error.readAvailable();
        if (!programStarted && launcherChannel >= 0) {
            char word = 0;
            ssize_t got = recv(launcherChannel, &word, 1, MSG_DONTWAIT);
            if (got == 1 && word == launcher::ready) {
                // The launcher waits for the answer: nothing of the program has run yet.
                setupCpu = group ? group->cpuSeconds() : treeCpuSeconds(pid);
                programStarted = true;
                send(launcherChannel, &launcher::start, 1, MSG_NOSIGNAL);
            } else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                launcherChannel = -1;  // the sandbox ended before the program was started
            }
        }
        if (hasEnded(pid)) {
            endTime = monotonicSeconds();
            break;
        }
        double elapsed = monotonicSeconds() - startTime;
        // Until the program starts it has used no time.
        double cpu = 0;
        if (programStarted)
            cpu = std::max(0.0, (group ? group->cpuSeconds() : treeCpuSeconds(pid)) - setupCpu);
        if (sampleTree) {
            sampledCpu = std::max(sampledCpu, cpu);
            sampledMemory = std::max(sampledMemory, treePeakMemoryBytes(pid));
        }
        if (stoppedBy == Termination::Exited) {
            if (interruptRequested()) {
                stoppedBy = Termination::Interrupted;
            } else if (programStarted && limits.cpuSeconds > 0 && cpu >= limits.cpuSeconds) {
                stoppedBy = Termination::CpuLimit;
            } else if (limits.wallSeconds > 0 && elapsed >= limits.wallSeconds) {
                stoppedBy = Termination::WallLimit;
            }
            if (stoppedBy != Termination::Exited) kill(-pid, SIGKILL);
        }
        // Several processes may burn CPU at once, so the CPU limit is looked at often.
        double untilLimit = 0.02;
        if (stoppedBy == Termination::Exited) {
            if (limits.cpuSeconds > 0) untilLimit = std::min(untilLimit, limits.cpuSeconds - cpu);
            if (limits.wallSeconds > 0)
                untilLimit = std::min(untilLimit, limits.wallSeconds - elapsed);
        }
        int milliseconds = std::clamp(static_cast<int>(untilLimit * 1000) + 1, 1, 20);
        pollfd entries[4];
        nfds_t count = 0;
        for (int fd : {pidDescriptor, output.fd, error.fd, programStarted ? -1 : launcherChannel}) {
            if (fd >= 0) entries[count++] = {fd, POLLIN, 0};
        }
        if (pidDescriptor < 0) milliseconds = std::min(milliseconds, 5);
        poll(entries, count, milliseconds);
    }
    if (pidDescriptor >= 0) close(pidDescriptor);

    kill(-pid, SIGKILL);  // whatever of the group is left
    if (group) group->killAll();
    // The process has ended (waitid saw it), so this returns at once; no lock is held.
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        runningProcesses.erase(pid);
    }
    if (!isolated) killStrayDescendants();
    output.readAvailable();
    error.readAvailable();
    result.standardOutput = output.kept;
    result.standardError = error.kept;
    result.standardOutputBytes = output.total;
    result.standardErrorBytes = error.total;

    result.wallSeconds = endTime - startTime;
    // The launcher reports an exec that failed before it exits, so the report is there by now.
    int execError = 0;
    if (programStarted && channel[0] >= 0 &&
        recv(channel[0], &execError, sizeof execError, MSG_DONTWAIT) !=
            static_cast<ssize_t>(sizeof execError))
        execError = 0;
    if (group) {
        result.cpuSeconds = std::max(0.0, group->cpuSeconds() - setupCpu);
        result.peakMemoryBytes = group->peakMemoryBytes();
        result.memoryLimitKilled = group->memoryLimitKilled();
        result.memoryLimitReached = group->memoryLimitReached();
        result.processLimitReached = group->processLimitReached();
    } else {
        // Isolated, the usage of bubblewrap's first process is its own only (it ends without
        // waiting for the sandbox's processes), a floor under the samples.
        result.cpuSeconds = std::max(sampledCpu, seconds(usage.ru_utime) + seconds(usage.ru_stime));
        result.peakMemoryBytes =
            std::max(sampledMemory, static_cast<std::uint64_t>(usage.ru_maxrss) * 1024);
    }
    std::string sandboxProblem;
    if (reported == static_cast<ssize_t>(sizeof failure)) {
        result.termination = Termination::StartFailed;
        result.startError =
            messages::withReason(stepText(failure.step), std::strerror(failure.error));
    } else if (stoppedBy != Termination::Exited) {
        result.termination = stoppedBy;
    } else if (WIFEXITED(status)) {
        result.termination = Termination::Exited;
        result.exitCode = WEXITSTATUS(status);
        if (execError != 0) {
            result.termination = Termination::StartFailed;
            result.exitCode = 0;
            result.startError =
                messages::withReason(messages::cannotExecute(), std::strerror(execError));
        } else if (isolated && result.exitCode > 128 && result.exitCode < 128 + NSIG) {
            result.termination = Termination::Signaled;
            // bubblewrap ends with 128 + N when the program was ended by signal N.
            result.signal = result.exitCode - 128;
            result.exitCode = 0;
        } else if (isolated && sandboxFailed(result, sandboxProblem)) {
            result.termination = Termination::StartFailed;
            result.startError = sandboxProblem;
        }
    } else {
        result.termination = Termination::Signaled;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

}  // namespace isolation
