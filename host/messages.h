// Every text of the host's services: a tool that could not be started or did not succeed, a
// directory that could not be made.
#pragma once

#include <string>

namespace host::messages {

inline std::string couldNotStart(const std::string& tool, const std::string& why) {
    return tool + " could not be started: " + why;
}
inline std::string outputUnwritable(const std::string& path, const std::string& why) {
    return "cannot write its output to " + path + ": " + why;
}
inline std::string cannotEnter(const std::string& directory, const std::string& why) {
    return "cannot enter " + directory + ": " + why;
}
inline std::string notStartedInterrupted(const std::string& tool) {
    return tool + " was not started: the runner is interrupted";
}
inline std::string couldNotWaitFor(const std::string& tool, const std::string& why) {
    return tool + " could not be waited for: " + why;
}
inline std::string endedWithExitCode(const std::string& tool, int code) {
    return tool + " ended with exit code " + std::to_string(code);
}
inline std::string killedBySignal(const std::string& tool, int signal, const std::string& name) {
    return tool + " was killed by signal " + std::to_string(signal) + " (" + name + ")";
}

inline std::string cannotMakeDirectory(const std::string& parent, const std::string& why) {
    return "cannot make a directory in " + parent + ": " + why;
}

}  // namespace host::messages
