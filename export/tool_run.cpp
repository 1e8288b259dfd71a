// Starting a tool with posix_spawnp and waiting for it.
#include "export/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "export/messages.h"

// Runs an outside program through /bin/sh and turns any failure into an ExportError. The caller's
// variables and the inherited ones form one environment, the shell enters the directory, redirects
// the output and replaces itself with the program, and the parent waits for that one process. The
// output file ties the steps together: the shell line writes it, and after a bad exit its last
// non-blank line becomes the reason in the error.
extern char** environ;

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Lines of only blanks are skipped, so a trailing empty line does not hide the message. A file
// that cannot be opened gives an empty string.
std::string lastLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line, last;
    while (std::getline(file, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    }
    return last;
}

}  // namespace

void runTool(const std::vector<std::string>& command, const std::string& directory,
             const std::vector<std::string>& environment) {
    const std::string outputPath = (fs::path(directory) / "tool-output.txt").string();
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.push_back(*variable);
    // These pointers refer into the strings of command and variables, so they are taken only once
    // variables is complete: a later push_back could move the strings.
    std::vector<char*> arguments, environmentPointers;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    for (const std::string& variable : variables) {
        environmentPointers.push_back(const_cast<char*>(variable.c_str()));
    }
    environmentPointers.push_back(nullptr);

    // The tool starts in its directory with the signals as a fresh program has them: the
    // runner's own handling of interruptions is not the tool's.
    const std::string script = "cd \"$0\" && exec \"$@\" </dev/null >\"$0/tool-output.txt\" 2>&1";
    // After the -c text, sh takes the next word as $0 and the rest as "$@", so directory and
    // arguments are never parsed as shell text.
    std::vector<char*> shell{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                             const_cast<char*>(script.c_str()),
                             const_cast<char*>(directory.c_str())};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the mask and the default set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int started = posix_spawn(&child, "/bin/sh", nullptr, &attributes, shell.data(),
                                    environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        throw ExportError(messages::toolFailed(command.front(), std::strerror(started)));
    int status = 0;
    // A signal handled here can interrupt the wait, so EINTR only means waiting again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw ExportError(messages::toolFailed(command.front(), "lost"));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw ExportError(messages::toolFailed(command.front(), lastLine(outputPath)));
    }
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "haul-export-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw ExportError(messages::cannotWrite(pattern));
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace haul_export
