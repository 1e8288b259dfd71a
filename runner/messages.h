// The texts of the runner that more than one of its files writes, in one place: the shared words
// of the reports, the page's and the stress page's texts, the lines every command writes the same
// way. A text only one file writes is kept at the top of that file.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "package/message_text.h"

namespace runner::messages {

using package::messages::fixed;
using package::messages::quoted;

inline std::string missingProgram(const std::string& what, const std::string& path) {
    return "no " + what + " at " + path;
}
inline std::string share(double seconds, double timeLimit) { return fixed(seconds / timeLimit, 2); }

// A run as a message names it.
struct RunFacts {
    std::string test;       // its number, "007"
    std::string plan;       // the test's plan line
    std::string verdict;    // "WA"
    std::string timeShare;  // its CPU time as a share of the time limit, "0.53"
    std::string message;    // the checker's message, or what ended the run
};

// The report.
inline std::string selfTestSummary(int validatorTests, int checkerTests, int validTests,
                                   int tests) {
    return "self-tests: " + std::to_string(validatorTests) + " validator, " +
           std::to_string(checkerTests) + " checker; tests valid: " + std::to_string(validTests) +
           " of " + std::to_string(tests);
}
inline std::string notIsolated() {
    return "note: not isolated: runs see the machine, and their child processes are not counted";
}
inline std::string noControlGroups() {
    return "note: no control group could be made: time and memory are sampled from the run's "
           "processes, new processes are refused by a process limit";
}
inline const char* isolationNamespaces() { return "namespaces"; }
inline const char* isolationNone() { return "not isolated"; }
inline const char* accountingControlGroups() { return "control groups"; }
inline const char* accountingProcessLimit() { return "process limit"; }
inline const char* accountingNone() { return "none"; }
inline const char* asDeclared() { return "as declared"; }
inline const char* notAsDeclared() { return "NOT as declared"; }
inline const char* mismatchPrefix() { return "mismatch: "; }
inline std::string timing(const std::string& slowestAccepted, const std::string& fastestTimeLimit) {
    return "slowest accepted run: " + slowestAccepted +
           "; fastest time-limit run: " + fastestTimeLimit;
}
inline const char* none() { return "none"; }
inline std::string packageSound(int solutions, int tests) {
    return "package sound: " + std::to_string(solutions) + " solutions on " +
           std::to_string(tests) + " tests behave as declared";
}
inline std::string packageNotSound(int mismatches) {
    return "package NOT sound: " + std::to_string(mismatches) +
           (mismatches == 1 ? " mismatch" : " mismatches");
}
inline std::string partialRun(std::size_t solutions, std::size_t declared, std::size_t tests,
                              std::size_t inSet, int mismatches) {
    std::string part = "partial run: " + std::to_string(solutions) + " of " +
                       std::to_string(declared) + " solutions on " + std::to_string(tests) +
                       " of " + std::to_string(inSet) + " tests";
    part += mismatches == 0 ? std::string(" behave as declared")
                            : ": " + std::to_string(mismatches) +
                                  (mismatches == 1 ? " mismatch" : " mismatches");
    return part + "; the package as a whole is not judged";
}
inline const char* notePrefix() { return "note: "; }
inline std::string someTestsOnly() {
    return "some tests only: the verdicts a solution is required to get and the run past the "
           "stop limit are not judged";
}

// Every command: each line a command writes on standard error starts "PROGRAM: "
// (runner/session.h).
inline std::string interrupted(int signal) {
    return "interrupted by signal " + std::to_string(signal) + "; every run stopped";
}
// The usage line after a misuse of `runner` or `runner run`.
inline const char* runUsage() {
    return "usage: runner [run] [--package DIR] [--build DIR] [OPTIONS]"
           " (runner --help lists every option and command)";
}
// The usage line after a misuse of `runner timelimit`.
inline const char* timelimitUsage() {
    return "usage: runner timelimit [--ceiling SECONDS] [--jobs N] [OPTIONS] (runner timelimit "
           "--help lists every option)";
}
// What follows a name that is none of the known ones: " (known: a, b, c)".
inline std::string knownNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return " (known: " + list + ")";
}

// The build, brought up to date before a command judges it.
inline std::string newerThan(const std::string& source, const std::string& product) {
    return source + " is newer than " + product;
}
inline std::string editedInTheBuild(const std::string& file) {
    return file + " was edited after the test set was made";
}
inline std::string regeneratedTestFile(const std::string& file) {
    return file + " was edited after the test set was made; the set is made again from the plan";
}
inline std::string buildFailed(const std::string& build, const std::string& firstError,
                               const std::string& log) {
    return "building " + build + " failed: " + firstError + " (the whole output: " + log + ")";
}
inline std::string noBuild(const std::string& build) {
    return "no build at " + build +
           ": build it first with scripts/build.sh release (or cmake --preset release && cmake "
           "--build --preset release)";
}
inline std::string staleBuildRefused(const std::string& why, const std::string& build) {
    return "the build is older than the package: " + why + "; build it first (`cmake --build " +
           build + "`)";
}

}  // namespace runner::messages
