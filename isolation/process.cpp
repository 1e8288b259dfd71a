// Process control on Linux: fork, a session (and so a process group) per run, resource limits set
// in the child before exec, a pidfd to sleep on, and a registry of the processes being run so that
// the interrupt watcher and the stray sweep never touch a process some run is still waiting for.
#include "isolation/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "isolation/messages.h"

namespace isolation {
namespace {

std::mutex registryMutex;          // guards runningProcesses; held across fork so a new child is
std::set<pid_t> runningProcesses;  // registered before any sweep can see it
std::mutex sweepMutex;
std::atomic<int> receivedSignal{0};

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double seconds(const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; }

// What the child reports through the close-on-exec pipe when it cannot reach exec.
struct StartFailure {
    int step;
    int error;
};
enum StartStep { StepDirectory = 1, StepInput, StepOutput, StepError, StepLimits, StepExec };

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

void redirect(int pipe, int step, int target, const char* path, int flags) {
    int fd = open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, target) < 0) reportStartFailure(pipe, step);
    close(fd);
}

void setLimit(int pipe, int resource, rlim_t soft, rlim_t hard) {
    rlimit limit{soft, hard};
    if (setrlimit(resource, &limit) != 0) reportStartFailure(pipe, StepLimits);
}

struct ChildPlan {
    const char* program;
    char* const* argv;
    const char* workingDirectory;  // nullptr: stay
    const char* standardInput;
    const char* standardOutput;
    const char* standardError;
    ProcessLimits limits;
};

[[noreturn]] void startChild(const ChildPlan& plan, int pipe) {
    // A session of its own is also a group of its own, and it has no controlling terminal: the
    // run cannot write on the runner's terminal, read from it, or get the terminal's signals.
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (plan.workingDirectory && chdir(plan.workingDirectory) != 0)
        reportStartFailure(pipe, StepDirectory);
    redirect(pipe, StepInput, STDIN_FILENO, plan.standardInput, O_RDONLY);
    // Never through a link: an earlier run may have planted one where the runner writes.
    int writeFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    redirect(pipe, StepOutput, STDOUT_FILENO, plan.standardOutput, writeFlags);
    redirect(pipe, StepError, STDERR_FILENO, plan.standardError, writeFlags);

    setLimit(pipe, RLIMIT_CORE, 0, 0);
    if (plan.limits.cpuSeconds > 0) {
        // A backstop only: the runner stops the run at the exact CPU limit itself, this catches
        // a process that escaped the group while the runner was not looking.
        rlim_t cpu = static_cast<rlim_t>(std::ceil(plan.limits.cpuSeconds)) + 1;
        setLimit(pipe, RLIMIT_CPU, cpu, cpu + 1);
    }
    if (plan.limits.addressSpaceBytes > 0) {
        setLimit(pipe, RLIMIT_AS, plan.limits.addressSpaceBytes, plan.limits.addressSpaceBytes);
    }
    if (plan.limits.fileSizeBytes > 0) {
        setLimit(pipe, RLIMIT_FSIZE, plan.limits.fileSizeBytes, plan.limits.fileSizeBytes);
    }
    if (plan.limits.forbidNewProcesses) setLimit(pipe, RLIMIT_NPROC, 1, 1);

    execv(plan.program, plan.argv);
    reportStartFailure(pipe, StepExec);
}

double processCpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec value{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &value) != 0) return 0;
    return value.tv_sec + value.tv_nsec / 1e9;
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

void waitForChange(int pidDescriptor, double seconds) {
    int milliseconds = std::clamp(static_cast<int>(seconds * 1000) + 1, 1, 100);
    if (pidDescriptor >= 0) {
        pollfd entry{pidDescriptor, POLLIN, 0};
        poll(&entry, 1, milliseconds);
    } else {
        // Kernels without pidfds: poll the process state.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 5)));
    }
}

void readPids(const std::string& path, std::vector<pid_t>& pids) {
    std::ifstream file(path);
    long pid;
    while (file >> pid) pids.push_back(static_cast<pid_t>(pid));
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

}  // namespace

void installProcessGuard() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(watchInterrupts, signals).detach();
}

bool interruptRequested() { return receivedSignal != 0; }

int interruptSignal() { return receivedSignal; }

bool processLimitEnforced() { return getuid() != 0 && geteuid() != 0; }

void killStrayDescendants() {
    std::lock_guard<std::mutex> sweepLock(sweepMutex);
    // A killed stray's own children come to the runner next; a few passes empty the tree.
    constexpr int maximumPasses = 64;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        bool foundStray = false;
        for (pid_t pid : childrenOfRunner()) {
            std::lock_guard<std::mutex> lock(registryMutex);
            if (runningProcesses.count(pid)) continue;
            foundStray = true;
            kill(-pid, SIGKILL);  // a stray that made a group of its own takes it along
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!foundStray) return;
    }
}

ProcessResult runProcess(const LaunchRequest& request, const ProcessLimits& limits) {
    ProcessResult result;
    std::vector<std::string> argumentTexts{request.program};
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const char* devNull = "/dev/null";
    ChildPlan plan{request.program.c_str(),
                   argv.data(),
                   request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
                   request.standardInput.empty() ? devNull : request.standardInput.c_str(),
                   request.standardOutput.empty() ? devNull : request.standardOutput.c_str(),
                   request.standardError.empty() ? devNull : request.standardError.c_str(),
                   limits};

    int startPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
        result.startError = messages::withReason(messages::cannotMakePipe(), std::strerror(errno));
        return result;
    }
    double startTime = monotonicSeconds();
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (interruptRequested()) {
            close(startPipe[0]);
            close(startPipe[1]);
            result.termination = Termination::Interrupted;
            return result;
        }
        pid = fork();
        if (pid == 0) startChild(plan, startPipe[1]);
        if (pid > 0) runningProcesses.insert(pid);
    }
    close(startPipe[1]);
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
    for (;;) {
        if (hasEnded(pid)) {
            endTime = monotonicSeconds();
            break;
        }
        double elapsed = monotonicSeconds() - startTime;
        double cpu = processCpuSeconds(pid);
        if (stoppedBy == Termination::Exited) {
            if (interruptRequested()) {
                stoppedBy = Termination::Interrupted;
            } else if (limits.cpuSeconds > 0 && cpu >= limits.cpuSeconds) {
                stoppedBy = Termination::CpuLimit;
            } else if (limits.wallSeconds > 0 && elapsed >= limits.wallSeconds) {
                stoppedBy = Termination::WallLimit;
            }
            if (stoppedBy != Termination::Exited) kill(-pid, SIGKILL);
        }
        double untilLimit = 0.1;
        if (stoppedBy == Termination::Exited) {
            if (limits.cpuSeconds > 0) untilLimit = std::min(untilLimit, limits.cpuSeconds - cpu);
            if (limits.wallSeconds > 0)
                untilLimit = std::min(untilLimit, limits.wallSeconds - elapsed);
        }
        waitForChange(pidDescriptor, untilLimit);
    }
    if (pidDescriptor >= 0) close(pidDescriptor);

    kill(-pid, SIGKILL);  // whatever of the group is left
    int status = 0;
    rusage usage{};
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        runningProcesses.erase(pid);
    }
    killStrayDescendants();

    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.wallSeconds = endTime - startTime;
    result.peakMemoryBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    if (reported == static_cast<ssize_t>(sizeof failure)) {
        result.termination = Termination::StartFailed;
        result.startError =
            messages::withReason(stepText(failure.step), std::strerror(failure.error));
    } else if (stoppedBy != Termination::Exited) {
        result.termination = stoppedBy;
    } else if (WIFEXITED(status)) {
        result.termination = Termination::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.termination = Termination::Signaled;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

}  // namespace isolation
