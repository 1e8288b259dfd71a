// Every text of process isolation: why a program could not be started.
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
inline std::string cannotExecute() { return "cannot execute the program"; }
inline std::string cannotMakePipe() { return "cannot make a pipe"; }
inline std::string cannotFork() { return "cannot fork"; }

}  // namespace isolation::messages
