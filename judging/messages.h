// Every text of judging one run: what ended it and what the checker said.
#pragma once

#include <cstdio>
#include <string>

#include "package/message_text.h"

namespace judging::messages {

using package::messages::fixed;
using package::messages::quoted;

// What ended a run.
inline std::string exitedWith(int code) { return "exit code " + std::to_string(code); }
// The number goes in as plain decimal, so code 9 with the name SIGKILL reads "killed by signal 9
// (SIGKILL)".
inline std::string killedBySignal(int signal, const std::string& name) {
    return "killed by signal " + std::to_string(signal) + " (" + name + ")";
}
inline std::string outputLimitExceeded() { return "output limit exceeded"; }
inline std::string killedAtMemoryLimit() { return "killed by the kernel at the memory limit"; }
inline std::string memoryLimitReached() { return "failed at the memory limit"; }
inline std::string processesNotPermitted(int processes) {
    return "tried to start a process or thread, which the package does not permit "
           "(limits.processes: " +
           std::to_string(processes) + ")";
}
// Three decimals are kept, so limits that differ by milliseconds still read differently.
inline std::string stoppedAtCpuLimit(double seconds) {
    return "stopped at " + fixed(seconds, 3) + " s of CPU time";
}
// The repeat rule's test compares this text whole: 0.6 has to come out as "stopped at 0.600 s of
// real time".
inline std::string stoppedAtWallLimit(double seconds) {
    return "stopped at " + fixed(seconds, 3) + " s of real time";
}
inline std::string stoppedIdle(double seconds) {
    return "stopped idle at " + fixed(seconds, 3) + " s of real time, twice";
}
// Adds to what the run already says instead of replacing it: "finished, but over the time limit"
// becomes "finished, but over the time limit; attempts disagree". An empty message gives "attempts
// disagree" alone, with no leading separator.
inline std::string withAttemptsDisagreeing(const std::string& message) {
    return (message.empty() ? std::string() : message + "; ") + "attempts disagree";
}
inline std::string overTimeLimit() { return "finished, but over the time limit"; }
inline std::string outputNotPlainFile() {
    return "\"haul.out\" is not a plain file of the run's own (a link, a pipe or a device)";
}
// A run that never read its input: a solution that reads standard input (empty here) instead.
inline std::string withInputUnread(const std::string& message) {
    // The same joining as in withAttemptsDisagreeing. The repeat rule's test expects this note
    // before "attempts disagree", so it has to be added first.
    return (message.empty() ? std::string() : message + "; ") +
           "it never read \"haul.in\" (standard input is empty)";
}
// An empty line drops its "; " too, so the text then ends with the reason.
inline std::string checkerDidNotFinish(const std::string& why, const std::string& line) {
    return "the checker did not finish: " + why + (line.empty() ? std::string() : "; " + line);
}

}  // namespace judging::messages
