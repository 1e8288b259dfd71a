// A run without isolation.
#include "isolation/plain_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "host/interrupts.h"
#include "isolation/child_start.h"
#include "isolation/messages.h"
#include "isolation/process_tree.h"
#include "isolation/run_parts.h"
#include "isolation/sandbox.h"

namespace isolation {
using host::interruptRequested;
using host::startRegistered;
using host::unregisterProcess;

// Runs the program directly as a child of the runner and turns its end into a ProcessResult. The
// child is started through the process registry, and a pipe tells whether it reached its exec. A
// loop then drains both outputs, checks the limits and sleeps in poll until the child has ended.
// Cleaning up keeps a strict order: kill the group, reap the child, unregister it, sweep for
// strays, read the last output. Only then is the cause of the end chosen, a failed start before a
// limit and a limit before the wait status.
ProcessResult runPlain(const LaunchRequest& request, const ProcessLimits& limits) {
    std::vector<std::string> argumentTexts;
    // A script becomes an argument of the interpreter: a.py with argument x gives python, a.py, x,
    // and element 0 is what gets executed.
    if (endsWith(request.program, ".py")) argumentTexts.push_back(python);
    argumentTexts.push_back(request.program);
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    // argv points into the strings themselves, so argumentTexts must not grow or change from here
    // on.
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<ChildLimit> childLimitList = childLimits(limits, false, false);
    DescriptorPair failurePipe = makePipe(), output = makePipe(), error = makePipe();
    std::string input = request.standardInput.empty() ? "/dev/null" : request.standardInput;
    // The plan only borrows: the texts, argv, input and the limit list must outlive the call to
    // startPlain.
    PlainPlan plan{argumentTexts[0].c_str(),
                   argv.data(),
                   request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
                   input.c_str(),
                   output.write.get(),
                   error.write.get(),
                   failurePipe.write.get(),
                   childLimitList.data(),
                   childLimitList.size()};
    ProcessResult result;
    double startTime = monotonicSeconds();
    pid_t pid = startRegistered([&] { return startPlain(plan); });
    // Saved at once, because closing the pipe ends below may overwrite errno.
    int startError = errno;
    // A pipe reaches its end only when every writing end is closed. If the runner kept its own,
    // the read below would never return after a successful exec, and the output pipes would never
    // report their end.
    failurePipe.write.reset();
    output.write.reset();
    error.write.reset();
    // 0 means an interrupt came before the start: there is no child to reap or unregister.
    if (pid == 0) {
        result.termination = Termination::Interrupted;
        return result;
    }
    if (pid < 0) throw SandboxError(messages::withReason(messages::cannotStartRun(), startError));
    // The child made its session before exec, so once the pipe reports exec (or a failure) the
    // group exists.
    PlainFailure failure{};
    ssize_t reported;
    do {
        // Blocks until the exec closes the pipe (0 bytes) or a failure arrives. Only a read of the
        // full struct counts as a failure later.
        reported = read(failurePipe.read.get(), &failure, sizeof failure);
    } while (reported < 0 && errno == EINTR);
    // Readable once the child ends, which wakes the poll below. The child is not reaped yet, so
    // its pid cannot have passed to another process.
    Descriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));

    Drain outputDrain, errorDrain;
    outputDrain.fd = std::move(output.read);
    outputDrain.limit = request.keptOutputBytes;
    errorDrain.fd = std::move(error.read);
    errorDrain.limit = request.keptOutputBytes;
    // Only the runner's reading ends stop blocking, so that draining an empty pipe returns; the
    // program's writes still block as usual.
    fcntl(outputDrain.fd.get(), F_SETFL, O_NONBLOCK);
    fcntl(errorDrain.fd.get(), F_SETFL, O_NONBLOCK);
    // Exited stands for "not stopped by the runner" until a limit is reached.
    Termination stoppedBy = Termination::Exited;
    double endTime = startTime;
    for (;;) {
        // Drained on every turn, since a program facing a full pipe would hang in its write.
        outputDrain.readAvailable();
        errorDrain.readAvailable();
        siginfo_t info{};
        // WNOWAIT leaves the zombie in place, so the group id stays ours until it is killed.
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            endTime = monotonicSeconds();
            break;
        }
        double elapsed = monotonicSeconds() - startTime;
        double cpu = treeCpuSeconds(pid);
        // The first limit reached stays the cause, and the kill is sent once. The loop goes on
        // until waitid sees the child's end.
        if (stoppedBy == Termination::Exited) {
            stoppedBy = reachedLimit(limits, cpu, elapsed);
            if (stoppedBy != Termination::Exited) kill(-pid, SIGKILL);
        }
        // After the kill, the limit already passed no longer sets the length of the sleep.
        int milliseconds = stoppedBy == Termination::Exited
                               ? watchWaitMilliseconds(limits, cpu, elapsed)
                               : watchWaitMilliseconds(ProcessLimits{}, 0, 0);
        pollfd entries[3];
        nfds_t count = 0;
        for (int fd : {pidfd.get(), outputDrain.fd.get(), errorDrain.fd.get()}) {
            // Closed pipes and a missing pidfd are left out; with no entry at all, poll is a plain
            // sleep.
            if (fd >= 0) entries[count++] = {fd, POLLIN, 0};
        }
        // Without a pidfd nothing signals the child's end, so a wait of 20 ms is cut to 5.
        if (!pidfd.valid()) milliseconds = std::min(milliseconds, 5);
        poll(entries, count, milliseconds);
    }
    kill(-pid, SIGKILL);  // whatever of the group is left
    int status = 0;
    rusage usage{};
    // The usage covers the child and those descendants it waited for itself.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Not before the reaping: a sweep by another run could take an unregistered child for a stray
    // and collect its status first.
    unregisterProcess(pid);
    isolation::killStrayDescendants();
    outputDrain.readAvailable();
    errorDrain.readAvailable();
    result.standardOutput = outputDrain.kept;
    result.standardError = errorDrain.kept;
    result.standardOutputBytes = outputDrain.total;
    result.standardErrorBytes = errorDrain.total;
    result.wallSeconds = endTime - startTime;
    auto seconds = [](const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Linux gives ru_maxrss in kilobytes: 2048 becomes 2097152 bytes. It is the peak of the
    // largest single process, not a sum.
    result.peakMemoryBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    if (reported == static_cast<ssize_t>(sizeof failure)) {
        result.termination = Termination::StartFailed;
        const std::string what =
            failure.step == PlainDirectory ? messages::cannotEnterDirectory()
            : failure.step == PlainInput   ? messages::cannotOpenStandardStream("input")
            : failure.step == PlainStreams ? messages::cannotOpenStandardStream("output")
            : failure.step == PlainLimits  ? messages::cannotSetLimit()
                                           : messages::cannotExecute();
        // The errno comes from the child through the pipe; the runner's own says nothing about it.
        result.startError = messages::withReason(what, failure.error);
    } else if (stoppedBy != Termination::Exited) {
        // Tested before the status, which would only show the runner's SIGKILL.
        result.termination = stoppedBy;
    } else if (WIFEXITED(status)) {
        result.termination = Termination::Exited;
        // Codes above 128 are kept as they are: 139 stays an exit code and is not read as signal
        // 11.
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.termination = Termination::Signaled;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

}  // namespace isolation
