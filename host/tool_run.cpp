// Starting a tool with posix_spawnp, registered with the interrupt watcher, and waiting for it.
#include "host/tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "host/interrupts.h"
#include "host/messages.h"

extern char** environ;

namespace host {
namespace {

std::string nameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// The tool's variables: the command's own, then every one of ours it does not replace.
std::vector<std::string> environmentOf(const std::vector<std::string>& replacements) {
    std::vector<std::string> variables = replacements;
    std::set<std::string> replaced;
    for (const std::string& variable : replacements) replaced.insert(nameOf(variable));
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (replaced.count(nameOf(*variable)) == 0) variables.emplace_back(*variable);
    }
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Undoes what the attributes and file actions hold, however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

struct OwnedDescriptor {
    int fd;
    ~OwnedDescriptor() {
        if (fd >= 0) close(fd);
    }
};

// sigdescr_np, unlike strsignal, never writes a buffer shared by the threads.
std::string signalName(int signal) {
    const char* name = sigdescr_np(signal);
    return name != nullptr ? name : "unknown signal";
}

}  // namespace

std::string failureOf(const ToolResult& result) {
    if (!result.startError.empty()) return result.startError;
    if (!result.waitError.empty()) return messages::couldNotWaitFor(result.tool, result.waitError);
    if (result.signal != 0)
        return messages::killedBySignal(result.tool, result.signal, signalName(result.signal));
    if (result.exitCode != 0) return messages::endedWithExitCode(result.tool, result.exitCode);
    return "";
}

ToolResult runTool(const ToolCommand& command) {
    if (command.arguments.empty()) throw std::logic_error("runTool: no tool named");
    ToolResult result;
    result.tool = command.arguments.front();

    // Opened here, so that a path the runner cannot write is named as such, not as the tool's.
    const std::string outputPath = command.outputFile.empty() ? "/dev/null" : command.outputFile;
    const int outputFlags = O_WRONLY | O_CREAT | O_CLOEXEC |
                            (command.output == ToolOutput::Append ? O_APPEND : O_TRUNC);
    const OwnedDescriptor output{open(outputPath.c_str(), outputFlags, 0644)};
    if (output.fd < 0) {
        result.startError = messages::couldNotStart(
            result.tool, messages::outputUnwritable(outputPath, std::strerror(errno)));
        return result;
    }

    // The tool's own start would fail alike, with an error that reads as if the tool were missing.
    if (!command.directory.empty() && access(command.directory.c_str(), X_OK) != 0) {
        result.startError = messages::couldNotStart(
            result.tool, messages::cannotEnter(command.directory, std::strerror(errno)));
        return result;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd, STDERR_FILENO);
    if (!command.directory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, command.directory.c_str());
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // Without the watcher, the terminal's Ctrl-C must reach the tool itself: it stays in the
    // runner's group.
    if (interruptsWatched()) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    }
    posix_spawnattr_setflags(&setup.attributes, flags);

    std::vector<std::string> arguments = command.arguments;
    std::vector<std::string> variables = environmentOf(command.environment);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> variablePointers = pointersTo(variables);
    const pid_t pid = startRegistered([&]() -> pid_t {
        pid_t started = 0;
        const int error =
            posix_spawnp(&started, argumentPointers[0], &setup.actions, &setup.attributes,
                         argumentPointers.data(), variablePointers.data());
        if (error != 0) {
            errno = error;
            return -1;
        }
        return started;
    });
    if (pid == 0) {
        result.interrupted = true;
        result.startError = messages::notStartedInterrupted(result.tool);
        return result;
    }
    if (pid < 0) {
        result.startError = messages::couldNotStart(result.tool, std::strerror(errno));
        return result;
    }

    int status = 0;
    // Only an interruption is waited through; a tool that cannot be waited for is a failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno == EINTR) continue;
        result.waitError = std::strerror(errno);
        break;
    }
    unregisterProcess(pid);
    if (result.waitError.empty()) {
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    result.interrupted = interruptRequested() && !result.succeeded();
    return result;
}

}  // namespace host
