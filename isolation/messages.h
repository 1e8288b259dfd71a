// Every text of process isolation: why a program could not be started, why runs cannot be
// isolated here.
#pragma once

#include <cstdio>
#include <string>

namespace isolation::messages {

// Starting a process.
inline std::string withReason(const std::string& what, const std::string& reason) {
    return what + ": " + reason;
}
inline std::string cannotEnterDirectory() { return "cannot enter the working directory"; }
inline std::string cannotOpenStandardStream(const std::string& stream) {
    return "cannot open standard " + stream;
}
inline std::string cannotSetLimit() { return "cannot set a resource limit"; }
inline std::string cannotJoinControlGroup() { return "cannot join the run's control group"; }
inline std::string cannotExecute() { return "cannot execute the program"; }
inline std::string cannotMakePipe() { return "cannot make a pipe"; }
inline std::string cannotFork() { return "cannot fork"; }
inline std::string cannotMakeControlGroup() { return "cannot make the run's control group"; }
inline std::string cannotSandbox(const std::string& line) {
    return "bubblewrap could not make the sandbox: " + line;
}
inline std::string cannotMakeRunSpace(const std::string& directory, const std::string& why) {
    return "cannot mount the run's space on " + directory + ": " + why;
}

// Why runs cannot be isolated; one line each, followed by how to judge anyway.
inline std::string bubblewrapMissing() {
    return "bubblewrap (bwrap) is not installed (scripts/install_deps.sh installs it)";
}
inline std::string noPrivateMounts(const std::string& why) {
    return "cannot make a private mount namespace for the runs: " + why;
}
inline std::string launcherMissing(const std::string& path, const std::string& why) {
    return "cannot open the sandbox's launcher " + path + ": " + why;
}
inline std::string sandboxDoesNotWork(const std::string& line) {
    return "bubblewrap cannot make a sandbox here (are user namespaces disabled?): " + line;
}

}  // namespace isolation::messages
