// Every text the runner writes, in one place: errors in the declarations and the test set,
// what ended a run, the mismatches with the declarations, and the lines of the report.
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

// Self-tests and test validation.
inline std::string validatorSelfTestFailed(const std::string& name, int exitCode,
                                           const std::string& output, const std::string& expected) {
    return "validator self-test " + name + ": exit code " + std::to_string(exitCode) +
           " and output " + quoted(output) + ", expected exit code 3 and " + quoted(expected);
}
inline std::string checkerSelfTestFailed(const std::string& name, int exitCode,
                                         const std::string& expected, const std::string& line) {
    return "checker self-test " + name + ": exit code " + std::to_string(exitCode) + ", expected " +
           expected + " (checker: " + quoted(line) + ")";
}
inline std::string selfTestDidNotFinish(const std::string& kind, const std::string& name,
                                        const std::string& why) {
    return kind + " self-test " + name + ": the program did not finish: " + why;
}
inline std::string noSelfTests(const std::string& kind, const std::string& directory) {
    return "no " + kind + " self-tests in " + directory;
}
inline std::string badSelfTest(const std::string& kind, const std::string& name,
                               const std::string& why) {
    return kind + " self-test " + name + ": " + why;
}
inline std::string testNotValid(const std::string& test, const std::string& plan, int exitCode,
                                const std::string& output) {
    return "test " + test + " (" + plan + "): the validator rejects it: exit code " +
           std::to_string(exitCode) + ", " + quoted(output);
}
inline std::string juryProgramDidNotFinishOnTest(const std::string& test, const std::string& plan,
                                                 const std::string& program,
                                                 const std::string& why) {
    return "test " + test + " (" + plan + "): the " + program + " did not finish: " + why;
}
inline std::string answerNotAccepted(const std::string& test, const std::string& plan,
                                     const std::string& line) {
    return "test " + test + " (" + plan +
           "): the checker does not accept the jury answer against itself: " + quoted(line);
}

// Mismatches with the declarations.
inline std::string share(double seconds, double timeLimit) { return fixed(seconds / timeLimit, 2); }
inline std::string runNotPermitted(const std::string& solution, const std::string& test,
                                   const std::string& plan, const std::string& verdict,
                                   const std::string& timeShare, const std::string& permitted,
                                   const std::string& message) {
    return solution + " on test " + test + " (" + plan + "): " + verdict + " at " + timeShare +
           " of the time limit, not permitted (permitted: " + permitted + "); " + quoted(message);
}
// `verdicts`: the required ones, "WA" or "WA or TLE"; any one of them on one test would do.
inline std::string requiredNeverSeen(const std::string& solution, const std::string& verdicts) {
    return solution + ": never got " + verdicts + ", which it is required to get";
}
inline std::string acceptedTooSlowly(const std::string& solution, const std::string& test,
                                     const std::string& plan, const std::string& timeShare,
                                     const std::string& message) {
    return solution + " on test " + test + " (" + plan + "): AC at " + timeShare +
           " of the time limit, more than half of it; " + quoted(message);
}
// Names the solution's slowest run.
inline std::string neverPastStopLimit(const std::string& solution, const std::string& stopShare,
                                      const std::string& test, const std::string& plan,
                                      const std::string& verdict, const std::string& timeShare,
                                      const std::string& message) {
    return solution + ": required to exceed the time limit, but no run went on past " + stopShare +
           " of it; slowest: test " + test + " (" + plan + "): " + verdict + " at " + timeShare +
           " of the time limit; " + quoted(message);
}
inline std::string compileErrorNotPermitted(const std::string& solution,
                                            const std::string& permitted,
                                            const std::string& firstError) {
    return solution + ": does not compile (CE), not permitted (permitted: " + permitted + "); " +
           quoted(firstError);
}
inline std::string compiledButDeclaredNotTo(const std::string& solution) {
    return solution + ": compiles, but is declared to get CE alone";
}
inline std::string solutionMissing(const std::string& solution, const std::string& path) {
    return solution + ": no program at " + path;
}
// Appended to a rejected jury answer: the checker failures of the runs on that test.
inline std::string runsFailedThroughTheAnswer(int runs) {
    return "; so " + std::to_string(runs) + (runs == 1 ? " run" : " runs") + " on it got FAIL";
}
// Several solutions' runs on one test with the same verdict and message, none permitted it.
inline std::string runsNotPermittedAlike(const std::string& test, const std::string& plan,
                                         const std::string& verdict,
                                         const std::vector<std::string>& solutions,
                                         const std::string& message) {
    constexpr std::size_t namedAtMost = 4;
    std::string names;
    for (std::size_t i = 0; i < solutions.size() && i < namedAtMost; ++i)
        names += (i == 0 ? "" : ", ") + solutions[i];
    if (solutions.size() > namedAtMost)
        names += " and " + std::to_string(solutions.size() - namedAtMost) + " more";
    return "test " + test + " (" + plan + "): " + std::to_string(solutions.size()) + " runs got " +
           verdict + ", which none of them permits (" + names + "); " + quoted(message);
}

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
inline std::string sourcesNotChecked() {
    return "the solution sources are not matched with the declarations (--sources none)";
}
inline std::string taskRulesNotChecked() {
    return "the task's rules of the test set (layout, cheapest answers, loads, the statement's "
           "samples) are not checked (--task-rules none)";
}
inline std::string sumsNotChecked() {
    return "the test set is not compared with committed sums (--sums none)";
}

// Progress on a terminal.
inline std::string progressSelfTests() { return "running the self-tests and validating the tests"; }
inline std::string progressSolutions() { return "running the solutions"; }
inline std::string progressRepeats() { return "repeating the runs near a limit"; }

// The command line.
inline std::string interrupted(int signal) {
    return "runner: interrupted by signal " + std::to_string(signal) + "; every run stopped";
}
inline std::string setupError(const std::string& what) { return "runner: " + what; }
inline std::string noteText(const std::string& what) { return "note: " + what; }
inline std::string setupNote(const std::string& what) { return "runner: " + noteText(what); }
inline std::string notAWholeNumberIn(const std::string& text, const std::string& low,
                                     const std::string& high) {
    return "\"" + text + "\" is not a whole number in [" + low + ", " + high + "]";
}
inline std::string notSecondsIn(const std::string& text, const std::string& low,
                                const std::string& high) {
    return "\"" + text + "\" is not a number of seconds in [" + low + ", " + high + "]";
}
// The usage line after a misuse of `runner` or `runner run`.
inline const char* runUsage() {
    return "usage: runner [run] [--package DIR] [--build DIR] [OPTIONS]"
           " (runner --help lists every option and command)";
}
// The end of `runner run --help`.
inline const char* runExitCodesHelp() {
    return "Exit codes: 0 the package behaves as declared; 1 it does not; 2 it could not be run "
           "(also a wrong command line); 128 + signal when interrupted.";
}
// The end of `runner --help`: the commands, then the exit codes.
inline std::string commandsHelp() {
    return "Commands (each answers --help):\n"
           "  runner [run] [OPTIONS]     the package run (the default command)\n"
           "  runner stress [OPTIONS]    stress testing: looks for an input that breaks a "
           "solution\n"
           "  runner export [OPTIONS]    the package for a judge\n"
           "  runner timelimit [OPTIONS] measures the solutions and proposes the time limit\n" +
           std::string(runExitCodesHelp());
}
inline std::string cannotWriteReport(const std::string& path) {
    return "cannot write the report " + path;
}
inline std::string unknownSolution(const std::string& name, const std::string& submissions) {
    return "--solution " + name + ": no such solution is declared in " + submissions;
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

inline std::string badTestSelection(const std::string& text) {
    return quoted(text) + " is neither a test number NNN nor a range A-B";
}
inline std::string reversedTestRange(const std::string& text, const std::string& first,
                                     const std::string& last) {
    return quoted(text) + " is a reversed range: its first test comes after its last (write " +
           last + "-" + first + ")";
}
// What follows a name that is none of the known ones: " (known: a, b, c)".
inline std::string knownNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return " (known: " + list + ")";
}
inline std::string unknownCommand(const std::string& name, const std::vector<std::string>& known) {
    return "unknown command " + quoted(name) + knownNames(known);
}
// `first` and `last`: the set's first and last test numbers.
inline std::string unknownTest(const std::string& selection, const std::string& id,
                               const std::string& first, const std::string& last) {
    return "--test " + selection + ": no test " + id + " (the tests are " + first + " to " + last +
           ")";
}
inline std::string rebuildTestSet(const std::string& fault, const std::string& buildDirectory) {
    return fault + "; rebuild it with `cmake --build " + buildDirectory + "`";
}
inline std::string planNotChecked() {
    return "the test set is not compared with its plan (--plan none)";
}
inline std::string refreshSums(const std::string& buildDirectory) {
    return "cmake --build " + buildDirectory + " --target refresh_testset_sums";
}
// What would stop the export, as a mismatch of the package run.
inline std::string exportProblem(const std::string& what) { return "export: " + what; }

// runner timelimit.
inline const char* timelimitDescription() {
    return "Runs the solutions that must be accepted and those required to run out of time on "
           "every test, each up to a ceiling, and proposes the time limit.";
}
inline const char* timelimitUsage() {
    return "usage: runner timelimit [--ceiling SECONDS] [--jobs N] [OPTIONS] (runner timelimit "
           "--help lists every option)";
}
inline const char* timelimitExitCodesHelp() {
    return "Exit codes: 0 problem.yaml's time limit lies in the safe range; 1 it does not, or no "
           "limit is safe; 2 could not run; 128 + signal when interrupted.";
}
inline std::string timelimitError(const std::string& what) { return "runner timelimit: " + what; }
inline std::string timelimitCannotIsolate(const std::string& why) {
    return "cannot isolate the runs: " + why + "; --no-isolation runs them without";
}
inline std::string timelimitCannotMeasure(const std::string& solution) {
    return solution + " does not compile, so the limit cannot be measured with it";
}
inline std::string timelimitNoAcceptedSolution(const std::string& submissions) {
    return "no solution of " + submissions +
           " must be accepted everywhere (permitted: [AC]): nothing gives the limit's lower bound";
}
inline std::string timelimitHeader(std::size_t solutions, std::size_t tests,
                                   const std::string& ceiling) {
    return "timelimit: " + std::to_string(solutions) + " solutions on " + std::to_string(tests) +
           " tests, each run let go on to " + ceiling + " s";
}
inline std::string timelimitNotAccepted(const std::string& solution, const std::string& test,
                                        const std::string& verdict, const std::string& seconds) {
    return solution + " must be accepted, but got " + verdict + " on test " + test + " (" +
           seconds + " s)";
}
inline std::string timelimitSlowestAccepted(const std::string& solution, const std::string& seconds,
                                            const std::string& test) {
    return "slowest accepted run of " + solution + ": " + seconds + " s (test " + test + ")";
}
inline std::string timelimitSlowestTooSlow(const std::string& solution, const std::string& seconds,
                                           const std::string& test, bool reachedCeiling) {
    return "slowest run of " + solution +
           ", required to run out of time: " + (reachedCeiling ? "at least " : "") + seconds +
           " s (test " + test + ")";
}
inline std::string timelimitSafeRange(const std::string& lower, const std::string& upper,
                                      const std::string& multiplier, const std::string& stop) {
    return "safe time limits: " + lower + " s to " + upper + " s (at least " + multiplier +
           " x the slowest accepted run; at most each slowest run required to run out of time / " +
           stop + ")";
}
inline std::string timelimitProposed(const std::string& seconds) {
    return "proposed time_limit: " + seconds;
}
inline std::string timelimitNoSafeLimit() { return "no time limit is safe for these solutions"; }
inline std::string timelimitDeclared(const std::string& problem, const std::string& seconds,
                                     bool safe) {
    return problem + ": time_limit " + seconds +
           (safe ? " lies in the safe range" : " is not safe");
}

inline std::string cannotIsolate(const std::string& why) {
    return "runner: cannot isolate the runs: " + why + "; --no-isolation judges without isolation";
}
inline std::string reportInterrupted(int signal) {
    return "interrupted by signal " + std::to_string(signal);
}
// The HTML page (report.html).
inline std::string pageRunSummary(const std::string& test, const std::string& plan,
                                  const std::string& verdict, const std::string& time,
                                  const std::string& timeShare, const std::string& memory,
                                  const std::string& message) {
    return "test " + test + " (" + plan + "): " + verdict + ", " + time + " (" + timeShare +
           " TL), " + memory + "\n" + (message.empty() ? std::string("no message") : message);
}
inline std::string pageAttempts(const std::string& times) {
    return "repeated near a limit, judged by the median of " + times;
}
inline std::string pageAttemptsDisagree(const std::string& times) {
    return "repeated near a limit, attempts disagree: judged by the slowest of " + times;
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
