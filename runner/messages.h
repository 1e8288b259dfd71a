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
inline std::string staleBuildRefused(const std::string& why, const std::string& build) {
    return "the build is older than the package: " + why + "; build it first (`cmake --build " +
           build + "`)";
}

// The HTML page (report.html).
// A cell's title: the run, with its time and memory as the page writes them.
inline std::string pageRunSummary(const RunFacts& run, const std::string& time,
                                  const std::string& memory) {
    return "test " + run.test + " (" + run.plan + "): " + run.verdict + ", " + time + " (" +
           run.timeShare + " TL), " + memory + "\n" +
           (run.message.empty() ? std::string("no message") : run.message);
}
inline std::string pageAttempts(const std::string& times) {
    return "repeated near a limit, judged by the median of " + times;
}
inline std::string pageNotAsDeclared() { return "not as declared"; }
inline std::string pageIncomplete(const std::string& reason) {
    return "report incomplete: " + reason + "; nothing is judged";
}
inline const char* pageMismatches() { return "Mismatches"; }
inline const char* pageTimeLimit() { return "time limit"; }
inline std::string pageTimeLimitValue(const std::string& limit, const std::string& factor,
                                      const std::string& stop) {
    return limit + " (runs stopped at " + factor + " TL, " + stop + ")";
}
inline const char* pageMemoryLimit() { return "memory limit"; }
inline const char* pageOutputLimit() { return "output limit"; }
inline const char* pageProcesses() { return "processes"; }
inline const char* pageRepeats() { return "repeated runs"; }
inline std::string pageRepeatsValue(const std::string& band) {
    return "within " + band + " TL of 1 TL (every solution), 0.5 TL (those that must be " +
           "accepted) or the stop limit (those required to exceed it), judged by the median";
}
inline const char* pageIsolation() { return "isolation"; }
inline const char* pageAccounting() { return "accounting"; }
inline const char* pageStarted() { return "started"; }
inline const char* pageTook() { return "took"; }
inline const char* pageSlowestAccepted() { return "slowest accepted run"; }
inline const char* pageFastestTimeLimit() { return "fastest time-limit run"; }
inline std::vector<std::pair<std::string, std::string>> pageSections() {
    return {{"matrix", "Matrix"},     {"times", "Times"},           {"tests", "Test set"},
            {"coverage", "Coverage"}, {"self-tests", "Self-tests"}, {"exports", "Exports"}};
}
inline const char* pageMatrix() { return "Solutions by tests"; }
inline const char* pageMatrixHelp() {
    return "One cell per run, its verdict by letter and colour; a cell's title names the test, "
           "the time, the memory and the checker's message.";
}
inline const char* pageMismatchKey() { return "outlined and underlined: not as declared"; }
inline const char* pageSolution() { return "solution"; }
inline std::string pagePermitted(const std::string& verdicts) { return "permitted " + verdicts; }
inline std::string pageRequired(const std::string& verdicts) { return "required " + verdicts; }
inline std::string pageNoProgram(const std::string& path) { return "no program at " + path; }
inline const char* pageTimes() { return "CPU time per test"; }
inline const char* pageTimesHelp() {
    return "CPU time of each run (the real time of one stopped at the wall-clock limit) on a "
           "logarithmic scale, with the time limit (TL), half of it, the stop limit and, shaded, "
           "the margins where a run is repeated. The marker's shape "
           "and colour tell the verdict: circle AC, square WA, diamond PE, triangle TLE, "
           "inverted triangle MLE, cross RTE, star FAIL.";
}
inline std::string pagePlotLabel(const std::string& solution) {
    return "CPU time of " + solution + " per test against the time limit";
}
inline const char* pagePlotAxis() { return "test"; }
inline const char* pagePlotTimeAxis() { return "CPU time"; }
inline std::string pageMarginTitle(const std::string& from, const std::string& to) {
    return "runs from " + from + " to " + to + " TL are repeated";
}
inline std::string pagePlotCaption(const std::string& solution, const std::string& slowest) {
    return solution + ": slowest " + slowest;
}
inline const char* pageTests() { return "Test set"; }
inline const char* pageTestsHelp() {
    return "Each test's plan line, its load and prices, the structures of the answer and the "
           "bounds it reaches by the test set's rules, and the wrong solutions it catches.";
}
inline std::vector<std::string> pageTestColumns() {
    return {"test", "plan line", "n", "B", "T", "least price", "reaches", "catches"};
}
inline const char* pageLoadUnknown() { return "not a test of this task's layout"; }
inline const char* pageCoverage() { return "Coverage"; }
inline const char* pageCoverageNotChecked() {
    return "The task's rules of the test set were not checked.";
}
inline std::string pageCoverageSummary(std::size_t reached, std::size_t required) {
    return std::to_string(reached) + " of the " + std::to_string(required) +
           " structures, bounds and remainders the test set must reach are reached by the tests "
           "run.";
}
inline const char* pageCoverageCell() { return "structure, bound or remainder"; }
inline const char* pageCoverageTests() { return "reached by"; }
inline const char* pageNoTestReaches() { return "no test"; }
inline const char* pageSelfTests() { return "Self-tests"; }
inline std::vector<std::pair<std::string, std::string>> pageSelfTestKinds() {
    return {{"validator", "validator self-tests"},
            {"checker", "checker self-tests"},
            {"test", "tests the validator accepts"},
            {"answer", "jury answers the checker accepts"}};
}
inline std::string pageSelfTestCount(const std::string& what, std::size_t passed,
                                     std::size_t total) {
    return what + ": " + std::to_string(passed) + " of " + std::to_string(total) + " passed";
}
inline const char* pagePassed() { return "passed:"; }
inline const char* pageExports() { return "Exports"; }
inline const char* pageNotExportedYet() {
    return "None yet: runner export writes them and lists them here.";
}
inline const char* pageNotExported() {
    return "None: a package that is not sound is not exported.";
}
inline std::string cannotRecordExports(const std::string& report) {
    return "the exports are written, but cannot be listed in " + report;
}
// The stress page (runner stress --html).
inline std::string cannotWritePage(const std::string& path) {
    return "cannot write the page " + path;
}
inline const char* stressPageAsDeclared() {
    return "Every solution behaved as declared on the inputs tried.";
}
inline const char* stressPageNotAsDeclared() {
    return "Some solution got a verdict its declaration does not permit.";
}
inline const char* stressPageRuns() { return "inputs"; }
inline const char* stressPageSolutionRuns() { return "judged runs"; }
inline const char* stressPageRate() { return "Runs per second"; }
inline const char* stressPageRateLabel() { return "inputs judged per second over the search"; }
inline const char* stressPageTimeAxis() { return "time since the search began"; }
inline const char* stressPageRateAxis() { return "inputs per second"; }
inline const char* stressPageTooShort() {
    return "The search was too short to show a rate over time.";
}
inline const char* stressPageSolutions() { return "Solutions"; }
inline const char* stressPagePlanLine() { return "plan line:"; }
inline const char* stressPageMessage() { return "on that input:"; }
inline std::vector<std::string> stressPageStepColumns() { return {"step", "n", "B", "T"}; }
inline std::string stressPageFound(unsigned long long run) {
    return "found (run " + std::to_string(run) + ")";
}
inline std::vector<std::string> pageExportColumns() {
    return {"format", "directory", "zip", "files", "zip bytes"};
}
}  // namespace runner::messages
