// Every text of a stress run: errors, progress and the report.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "package/message_text.h"

namespace stress::messages {

using package::messages::fixed;

// addToPlan throws this text as a std::runtime_error when the plan does not open, before any line
// is compared or anything is written.
inline std::string cannotReadPlan(const std::string& path) {
    return "cannot read the plan " + path;
}
// Thrown after the stream is closed, so it covers a failed open, a failed write and a failed flush
// alike.
inline std::string cannotWritePlan(const std::string& path) {
    return "cannot append to the plan " + path;
}
// `rules`: the name problem.yaml gives, empty when it names none.
inline std::string noStressInputs(const std::string& problem, const std::string& rules) {
    // Empty rules choose the first ending: problem "p" with "" gives "no stress inputs to draw: p
    // names no task_rules", while a name is quoted in the second.
    return "no stress inputs to draw: " + problem +
           (rules.empty() ? " names no task_rules"
                          : " names the task rules \"" + rules + "\", which draw none");
}
inline std::string noReference() {
    return "no solution is declared with permitted exactly [AC], so none gives the answers";
}
inline std::string unknownSolution(const std::string& name, const std::string& path) {
    return "no solution " + name + " is declared in " + path;
}
// The word in `what` stands right before "program", so it must be a role such as "reference" and
// not a path.
inline std::string missingProgram(const std::string& what, const std::string& path) {
    return "the " + what + " program " + path + " does not exist or is not executable";
}
// The input goes between the quotes unescaped, so line ends it holds reach the message as they
// are.
inline std::string referenceGaveNoAnswer(const std::string& name, const std::string& input,
                                         const std::string& why) {
    return "the reference solution " + name + " gave no answer on \"" + input + "\": " + why;
}
// The exit code counts only when the run finished: (3, true) gives "exit code 3", and (3, false)
// gives "it did not finish" and drops the 3.
inline std::string referenceRunEnd(int exitCode, bool finished) {
    return finished ? "exit code " + std::to_string(exitCode) : "it did not finish";
}

// Like the other texts here it carries no line end, so whoever prints it decides how the line is
// closed.
inline std::string progress(unsigned long long runs, std::size_t broken, std::size_t solutions,
                            double seconds) {
    return "stress: " + std::to_string(runs) + " runs, " + std::to_string(broken) + " of " +
           std::to_string(solutions) + " solutions broken, " + fixed(seconds, 1) + " s";
}
inline std::string progressShrinking(const std::string& what) {
    return "stress: shrinking the breaking input of " + what;
}

inline std::string header(unsigned long long seed, std::size_t solutions,
                          const std::string& reference, int slowLoadLimit) {
    // Only a count of 1 takes the singular, so 0 reads "0 solutions".
    return "stress: seed " + std::to_string(seed) + ", " + std::to_string(solutions) +
           (solutions == 1 ? " solution" : " solutions") + ", answers by " + reference +
           ", loads up to " + std::to_string(slowLoadLimit) + " for the solutions permitted TLE";
}
// slowLoadLimit is read only when `limited` is true: (1, true, 500) gives "not broken in 1 run
// (loads up to 500)", and (1, false, 500) stops after "run".
inline std::string notBroken(unsigned long long runs, bool limited, int slowLoadLimit) {
    return "not broken in " + std::to_string(runs) + (runs == 1 ? " run" : " runs") +
           (limited ? " (loads up to " + std::to_string(slowLoadLimit) + ")" : "");
}
// The verdict is copied in unexamined, and `declared` alone chooses the ending: (12, "WA", true)
// gives "WA in run 12, as declared".
inline std::string broken(unsigned long long run, const std::string& verdict, bool declared) {
    return verdict + " in run " + std::to_string(run) +
           (declared ? ", as declared" : ", a verdict its declaration does not permit");
}
// The checker's verdict line, or what ended the run.
inline std::string runMessage(const std::string& message) {
    return message.empty() ? "(no message)" : message;
}
inline std::string shrunkFrom(const std::string& found, int steps, bool cutByBudget) {
    // The cut must be tested before the plain zero-step case: a search ended by the budget has not
    // shown that no smaller input fails, which the next text claims. With one step or more the cut
    // is not mentioned here; shrinkCutByBudget has the words for it.
    if (steps == 0 && cutByBudget) return "found as it is, not shrunk within the budget";
    return steps == 0 ? "found as it is, no smaller input fails alike"
                      : "shrunk from " + found + " in " + std::to_string(steps) +
                            (steps == 1 ? " step" : " steps");
}
// The text points at "the line above", so it has to be printed directly after the input it speaks
// of.
inline std::string shrinkCutByBudget() {
    return "the time budget ended the shrinking: the line above is the best input so far "
           "(a larger --seconds shrinks further)";
}
inline std::string onlyInBand() {
    // The bounds of the band are plain words here, in notAddedInBand and in commandDescription,
    // while StressInputs::mayBeATest makes the decision. A change of the band has to reach all of
    // them.
    return "fails alike only at loads between 10000 and 90000, where no test may stand (the "
           "exhaustive searches' verdicts there depend on the machine): keeping it as a test "
           "needs those verdicts declared open for that test, which submissions.yaml cannot "
           "state yet, so --add does not add it";
}
// The rate is taken as given and not divided out here, so a run of zero seconds is the caller's
// case to settle, and the three numbers agree only if the caller passes matching ones.
inline std::string rate(unsigned long long runs, double seconds, int jobs, double perSecond) {
    return std::to_string(runs) + (runs == 1 ? " run" : " runs") + " in " + fixed(seconds, 1) +
           " s with " + std::to_string(jobs) + (jobs == 1 ? " job" : " jobs") + ": " +
           fixed(perSecond, 0) + " runs per second";
}
// A budget of 0 or less means none was set, and the bracket with --seconds is left out.
inline std::string totalTime(double seconds, double budget) {
    return fixed(seconds, 1) + " s with the shrinking" +
           (budget > 0 ? " (--seconds " + fixed(budget, 1) + ")" : "");
}

inline std::string joined(const std::vector<std::string>& items) {
    std::string text;
    // The separator goes before each item except the first, so {"a", "b"} gives "a, b" and an
    // empty list gives an empty text.
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i];
    return text;
}
// `caught`: "name (VERDICT)" of every solution the line catches.
inline std::string planCommentFor(const std::vector<std::string>& caught, unsigned long long seed) {
    // The text has no leading "# " and may still hold bytes a plan refuses; planComment sees to
    // both. One item "x (WA)" with seed 7 gives "Catches x (WA), found by runner stress --seed 7."
    return "Catches " + joined(caught) + ", found by runner stress --seed " + std::to_string(seed) +
           ".";
}
inline std::string addedToPlan(const std::string& plan, int line, const std::string& planLine,
                               const std::vector<std::string>& solutions) {
    return "added to " + plan + ":" + std::to_string(line) + ": " + planLine + " (catches " +
           joined(solutions) + ")";
}
inline std::string alreadyInPlan(const std::string& plan, int line, const std::string& planLine) {
    return "not added: " + planLine + " is already made by " + plan + ":" + std::to_string(line);
}
inline std::string notAddedInBand(const std::string& planLine) {
    // It sends the reader to the report, so the onlyInBand text has to be printed earlier.
    return "not added: " + planLine +
           " has a load between 10000 and 90000, which no test may hold (see the report above)";
}
inline std::string refreshHint(const std::string& build) {
    return "rebuild and refresh the sums: cmake --build " + build +
           " --target refresh_testset_sums";
}

}  // namespace stress::messages

namespace stress::messages {

// The `runner stress` command.
// The usage line after a misuse of the command.
inline const char* usage() {
    return "usage: runner stress [--solution NAME] [--seconds S] [--runs N] [--seed N] [--add]"
           " [OPTIONS] (runner stress --help lists every option)";
}
// Puts the command's name before an error text that has none of its own; cannotIsolate and
// interrupted already carry it and must not pass through here.
inline std::string commandError(const std::string& what) { return "runner stress: " + what; }
inline std::string cannotIsolate(const std::string& why) {
    return "runner stress: cannot isolate the runs: " + why +
           "; --no-isolation judges without isolation";
}
inline std::string notIsolated() {
    return "note: not isolated: runs see the machine, and their child processes are not counted";
}
// It states that every run has stopped, so it may be printed only once that is true. Signal 2
// reads "interrupted by signal 2", and by the exit codes described below the command then ends
// with 130.
inline std::string interrupted(int signal) {
    return "runner stress: interrupted by signal " + std::to_string(signal) + "; every run stopped";
}
// The compiler joins the pieces as they stand, so each piece needs its own space at the seam. The
// numbers and exit codes are copies in prose of rules kept in code, and no compiler notices when
// the two part.
inline const char* const commandDescription =
    "Looks for inputs that break solutions: generates valid tests from a seed (every load from "
    "1 to 100 in each price-ratio family, alternating from the first run with random loads up to "
    "100000, weighted toward "
    "the ratios B / T near 12, 12.5 and 13 and the remainders of n mod 4 and mod 50 that decide "
    "answers), judges every chosen solution on each under the package's limits against the "
    "answer of the solution that writes the jury answers (the first declared permitted exactly "
    "[AC], or the one given writes_answers: true), and stops for a solution at its "
    "first verdict that its declaration does not permit or, for one declared to fail, at its "
    "first required verdict. That input is shrunk (smaller n first, then smaller prices) and "
    "printed as a plan line; --seconds bounds the search and the shrinking together (the "
    "search ends at half of it once a solution is broken, and a shrinking cut short prints its "
    "best input so far), and no shrunk input has a load between 10000 and 90000 unless the "
    "failure shows only there, which the report then says. A solution not broken within the budget "
    "is reported as such, not "
    "as proven right. Solutions permitted TLE (the exhaustive searches) get only loads up to "
    "--slow-load, where they answer within the time limit; raise it to let the time limit "
    "speak. Exit codes: 0 every solution behaved as declared, 1 some solution got a verdict "
    "its declaration does not permit, 2 could not run, 128 + signal when interrupted.";

}  // namespace stress::messages
