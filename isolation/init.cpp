// init UID GID GROUPS PROCESSES PROGRAM [ARGUMENT...]: the first process of a sandbox's pid
// namespace. It starts PROGRAM as its only child (which joins the run's control groups, takes the
// run's user and then executes), reports the start and the child's wait status to the runner, reaps
// whatever else the run leaves to it, and ends once the program ended, which ends every process
// left in the namespace. Static and without a library beyond the system calls, so that it costs
// a run next to nothing. A program of the run cannot reach it: init is not dumpable (no
// /proc/1/mem, no pidfd_getfd), a process of its own namespace cannot signal it without a handler
// (it has none), ptrace is filtered, and as root's init it runs under another user than the
// program.
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "isolation/init_protocol.h"

extern char** environ;

namespace {

using namespace isolation::init;

void report(const Report& what) {
    ssize_t ignored = write(reportDescriptor, &what, sizeof what);
    (void)ignored;
}

[[noreturn]] void failed(ReportKind kind, SetupStep step, int error) {
    Report what;
    what.kind = kind;
    what.step = step;
    what.error = error;
    report(what);
    _exit(127);
}

[[noreturn]] void childFailed(int execPipe, SetupStep step) {
    ChildFailure failure{step, errno};
    ssize_t ignored = write(execPipe, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

bool writeWhole(const char* path, const char* text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t length = std::strlen(text);
    bool written = write(fd, text, length) == static_cast<ssize_t>(length);
    int error = errno;
    close(fd);
    errno = error;
    return written;
}

// A user namespace of the program's own, its user mapped to namespaceUser: the program has no
// capability over the sandbox's namespaces (they belong to the runner's), and none left after its
// exec. It also counts its processes against its own process limit.
bool enterOwnUserNamespace() {
    char uidMap[64], gidMap[64];
    std::snprintf(uidMap, sizeof uidMap, "%u %u 1", namespaceUser, geteuid());
    std::snprintf(gidMap, sizeof gidMap, "%u %u 1", namespaceUser, getegid());
    return unshare(CLONE_NEWUSER) == 0 && writeWhole("/proc/self/setgroups", "deny") &&
           writeWhole("/proc/self/uid_map", uidMap) && writeWhole("/proc/self/gid_map", gidMap);
}

bool loadFilter() {
    static sock_filter instructions[4096];
    ssize_t got = pread(filterDescriptor, instructions, sizeof instructions, 0);
    close(filterDescriptor);
    if (got <= 0) return false;
    sock_fprog program{static_cast<unsigned short>(got / sizeof(sock_filter)), instructions};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// In the child, until exec: only async-signal-safe calls.
[[noreturn]] void startProgram(char** argv, int groups, const char* uid, const char* gid) {
    int execPipe = execDescriptor;
    fcntl(execPipe, F_SETFD, FD_CLOEXEC);
    close(reportDescriptor);
    for (int index = 0; index < groups; ++index) {
        int fd = firstGroupDescriptor + index;
        if (write(fd, "0", 1) != 1) childFailed(execPipe, SetupStep::ControlGroup);
        close(fd);
    }
    if (uid[0] != '-') {
        uid_t user = static_cast<uid_t>(std::strtoul(uid, nullptr, 10));
        gid_t group = static_cast<gid_t>(std::strtoul(gid, nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
            setresuid(user, user, user) != 0)
            childFailed(execPipe, SetupStep::User);
    } else if (!enterOwnUserNamespace()) {
        childFailed(execPipe, SetupStep::User);
    }
    // The process limit counts the processes of the program's user: set here, where init and the
    // runner are not among them.
    rlim_t processes = std::strtoul(argv[4], nullptr, 10);
    rlimit limit{processes, processes};
    if (processes > 0 && setrlimit(RLIMIT_NPROC, &limit) != 0)
        childFailed(execPipe, SetupStep::Limits);
    if (!loadFilter()) childFailed(execPipe, SetupStep::Filter);
    execve(argv[programArgument], argv + programArgument, environ);
    childFailed(execPipe, SetupStep::Init);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: nothing of init may be read or steered from the run.
    prctl(PR_SET_DUMPABLE, 0);
    if (argc <= programArgument) failed(ReportKind::SetupFailed, SetupStep::Init, EINVAL);
    int groups = std::atoi(argv[3]);
    pid_t program = fork();
    if (program < 0) failed(ReportKind::SetupFailed, SetupStep::Init, errno);
    if (program == 0) startProgram(argv, groups, argv[1], argv[2]);
    close(execDescriptor);
    close(filterDescriptor);
    for (int index = 0; index < groups; ++index) close(firstGroupDescriptor + index);

    for (;;) {
        int status = 0;
        rusage usage{};
        pid_t ended = wait4(-1, &status, 0, &usage);
        if (ended == program) {
            Report end;
            end.kind = ReportKind::Ended;
            end.status = status;
            end.cpuMicroseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                  usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
            end.peakKilobytes = usage.ru_maxrss;
            report(end);
            return 0;
        }
        if (ended < 0 && errno != EINTR) return 0;
    }
}
