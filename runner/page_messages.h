// The texts of the runner's pages: the report page (report.html), its document read back by
// runner export, and the stress page. The runner's other texts are in messages.h.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace runner::messages {

// The HTML page (report.html).
inline std::string pageNoMessage() { return "no message"; }
// Plain text, not HTML: the parts are joined as given and nothing is escaped here. The time share
// comes as a bare number, since " TL" is added to it, while time and memory bring their own units.
// For test 3 on plan line "gen fixed 5 3 2", a share of "0.01" reads "(0.01 TL)".
inline std::string pageRunSummary(const std::string& test, const std::string& plan,
                                  const std::string& verdict, const std::string& time,
                                  const std::string& timeShare, const std::string& memory,
                                  const std::string& message) {
    // An empty message becomes pageNoMessage's text, so the second line is never blank.
    return "test " + test + " (" + plan + "): " + verdict + ", " + time + " (" + timeShare +
           " TL), " + memory + "\n" + (message.empty() ? pageNoMessage() : message);
}
// A run's title in the matrix: its test is the column's, whose heading names the plan line and
// the usual message; the share of the time limit is the plot's.
inline std::string pageRunCell(const std::string& verdict, const std::string& time,
                               const std::string& memory) {
    return verdict + " " + time + " " + memory;
}
// A test's column heading: what every run's title there leaves out.
inline std::string pageTestColumn(const std::string& test, const std::string& plan,
                                  const std::string& usualMessage) {
    // With no usual message the title ends after the plan line: the line break belongs to the
    // optional part, so no blank second line is left.
    return "test " + test + " (" + plan + ")" +
           (usualMessage.empty() ? std::string()
                                 : "\nthe checker's message where a run's title gives none: " +
                                       usualMessage);
}
// The times come already joined into one text. Nothing here compares the attempts, so the caller
// chooses between this sentence and pageAttemptsDisagree, and the choice must follow the rule the
// run was really judged by: the median here, the slowest there.
inline std::string pageAttempts(const std::string& times) {
    return "repeated near a limit, judged by the median of " + times;
}
inline std::string pageAttemptsDisagree(const std::string& times) {
    return "repeated near a limit, attempts disagree: judged by the slowest of " + times;
}
inline std::string pageNotAsDeclared() { return "not as declared"; }
// The reason stands in mid-sentence, before a semicolon, so it should come without a closing full
// stop.
inline std::string pageIncomplete(const std::string& reason) {
    return "report incomplete: " + reason + "; nothing is judged";
}
// Fixed texts are returned as pointers to literals, which live as long as the program; texts put
// together from parts are returned as std::string. Two fixed texts cannot be joined with + unless
// one is made a std::string first.
inline const char* pageMismatches() { return "Mismatches"; }
inline const char* pageTimeLimit() { return "time limit"; }
// The limit and the stop time carry their units, the factor is a bare multiple: "1 s", "2" and "2
// s" give "1 s (runs stopped at 2 TL, 2 s)".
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
// Each pair is a lower-case key without blanks, then the text to show. "Test set", "Coverage",
// "Self-tests" and "Exports" repeat what pageTests, pageCoverage, pageSelfTests and pageExports
// return, so a rewording belongs in both places; "Matrix" and "Times" are shorter than their
// headings.
inline std::vector<std::pair<std::string, std::string>> pageSections() {
    return {{"matrix", "Matrix"},     {"times", "Times"},           {"tests", "Test set"},
            {"coverage", "Coverage"}, {"self-tests", "Self-tests"}, {"exports", "Exports"}};
}
inline const char* pageMatrix() { return "Solutions by tests"; }
// This describes what pageRunCell and pageTestColumn put into the titles, so a change to either
// must be made here too.
inline const char* pageMatrixHelp() {
    return "One cell per run, its verdict by letter and colour; a cell's title names the "
           "verdict, the time, the memory and the checker's message when it is not the one the "
           "test's heading names; the heading's title names the test and its plan line.";
}
inline const char* pageMismatchKey() { return "outlined and underlined: not as declared"; }
inline const char* pageSolution() { return "solution"; }
inline std::string pagePermitted(const std::string& verdicts) { return "permitted " + verdicts; }
inline std::string pageRequired(const std::string& verdicts) { return "required " + verdicts; }
inline std::string pageNoProgram(const std::string& path) { return "no program at " + path; }
inline const char* pageTimes() { return "CPU time per test"; }
// The shapes and their verdicts are written out by hand: a new verdict or a changed marker needs
// this text changed with it. The last sentence holds because pageRunCell includes the time.
inline const char* pageTimesHelp() {
    return "CPU time of each run (the real time of one stopped at the wall-clock limit) on a "
           "logarithmic scale, with the time limit (TL), half of it, the stop limit and, shaded, "
           "the margins where a run is repeated. The marker's shape "
           "and colour tell the verdict: circle AC, square WA, diamond PE, triangle TLE, "
           "inverted triangle MLE, cross RTE, star FAIL; a heavy outline marks a run against "
           "its declaration. Each run's exact time is in the matrix cell's title.";
}
inline std::string pagePlotLabel(const std::string& solution) {
    return "CPU time of " + solution + " per test against the time limit";
}
inline const char* pagePlotAxis() { return "test"; }
inline const char* pagePlotTimeAxis() { return "CPU time"; }
// Both ends are bare multiples of the time limit, as " TL" follows only the second: "0.9" and
// "1.1" give "runs from 0.9 to 1.1 TL are repeated".
inline std::string pageMarginTitle(const std::string& from, const std::string& to) {
    return "runs from " + from + " to " + to + " TL are repeated";
}
// Only a count of exactly 1 takes the singular, so 0 gives "0 runs". "WA", 3 and true give "WA: 3
// runs, not as declared".
inline std::string pagePlotPoints(const std::string& verdict, std::size_t runs, bool mismatch) {
    return verdict + ": " + std::to_string(runs) + (runs == 1 ? " run" : " runs") +
           (mismatch ? ", not as declared" : "");
}
inline std::string pagePlotCaption(const std::string& solution, const std::string& slowest) {
    return solution + ": slowest " + slowest;
}
inline const char* pageTests() { return "Test set"; }
inline const char* pageTestsHelp() {
    return "Each test's plan line, its load and prices, the structures of the answer and the "
           "bounds it reaches by the test set's rules, and the wrong solutions it catches.";
}
// The order is the order of the columns: cells set under these headings must follow it.
inline std::vector<std::string> pageTestColumns() {
    return {"test", "plan line", "n", "B", "T", "least price", "reaches", "catches"};
}
inline const char* pageLoadUnknown() { return "not a test of this task's layout"; }
inline const char* pageCoverage() { return "Coverage"; }
// Kept apart from a count of zero: pageCoverageSummary with 0 reached would claim that the rules
// were checked and nothing was met.
inline const char* pageCoverageNotChecked() {
    return "The task's rules of the test set were not checked.";
}
// Both counts have the same type, so swapping them compiles: the reached count goes first, and 11
// and 12 read "11 of the 12 structures".
inline std::string pageCoverageSummary(std::size_t reached, std::size_t required) {
    return std::to_string(reached) + " of the " + std::to_string(required) +
           " structures, bounds and remainders the test set must reach are reached by the tests "
           "run.";
}
inline const char* pageCoverageCell() { return "structure, bound or remainder"; }
inline const char* pageCoverageTests() { return "reached by"; }
inline const char* pageNoTestReaches() { return "no test"; }
inline const char* pageSelfTests() { return "Self-tests"; }
// Keys of the kinds with their labels. The labels are plural phrases, so that they also read well
// as the first part of pageSelfTestCount: "checker self-tests: 6 of 6 passed".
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
// One of two texts for an empty list: this one for a package that can still be exported,
// pageNotExported for one that is not sound and whose report recordExports leaves alone.
inline const char* pageNotExportedYet() {
    return "None yet: runner export writes them and lists them here.";
}
inline const char* pageNotExported() {
    return "None: a package that is not sound is not exported.";
}
inline std::vector<std::string> pageExportColumns() {
    return {"format", "directory", "zip", "files", "zip bytes"};
}
inline std::string cannotRecordExports(const std::string& report) {
    return "the exports are written, but cannot be listed in " + report;
}
// Unlike cannotRecordExports, which tells of a failed write, this is for a report that was found
// but could not be understood. The cause stands between a colon and a semicolon, so it should
// bring no full stop.
inline std::string cannotReadReport(const std::string& report, const std::string& what) {
    return "the exports are written, but cannot be listed in " + report + ": " + what +
           "; run the package again (runner run) to write the report anew";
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
// Run 4 gives "found (run 4)"; the number is printed as given, with no shift between counting from
// 0 and from 1.
inline std::string stressPageFound(unsigned long long run) {
    return "found (run " + std::to_string(run) + ")";
}

}  // namespace runner::messages
