// The declaration check.
#include "runner/conformance.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "runner/messages.h"

// The mismatches with the declarations (the shared texts are in runner/messages.h).
namespace runner::messages {
namespace {

// The line for a failure that one solution has alone. When two or more fail alike on a test,
// runsNotPermittedAlike replaces their separate lines.
std::string runNotPermitted(const std::string& solution, const RunFacts& run,
                            const std::string& permitted) {
    return solution + " on test " + run.test + " (" + run.plan + "): " + run.verdict + " at " +
           run.timeShare + " of the time limit, not permitted (permitted: " + permitted + "); " +
           quoted(run.message);
}
// `verdicts`: the required ones, "WA" or "WA or TLE"; any one of them on one test would do.
std::string requiredNeverSeen(const std::string& solution, const std::string& verdicts) {
    return solution + ": never got " + verdicts + ", which it is required to get";
}
std::string acceptedTooSlowly(const std::string& solution, const RunFacts& run) {
    return solution + " on test " + run.test + " (" + run.plan + "): AC at " + run.timeShare +
           " of the time limit, more than half of it; " + quoted(run.message);
}
// `slowest`: the solution's slowest run.
std::string neverPastStopLimit(const std::string& solution, const std::string& stopShare,
                               const RunFacts& slowest) {
    // The stop share is a multiple of the time limit, not a number of seconds. The slowest run is
    // quoted to show how far the solution fell short.
    return solution + ": required to exceed the time limit, but no run went on past " + stopShare +
           " of it; slowest: test " + slowest.test + " (" + slowest.plan + "): " + slowest.verdict +
           " at " + slowest.timeShare + " of the time limit; " + quoted(slowest.message);
}
std::string compileErrorNotPermitted(const std::string& solution, const std::string& permitted,
                                     const std::string& firstError) {
    return solution + ": does not compile (CE), not permitted (permitted: " + permitted + "); " +
           quoted(firstError);
}
std::string compiledButDeclaredNotTo(const std::string& solution) {
    return solution + ": compiles, but is declared to get CE alone";
}
std::string solutionMissing(const std::string& solution, const std::string& path) {
    return solution + ": no program at " + path;
}
// Appended to a rejected jury answer: the checker failures of the runs on that test.
std::string runsFailedThroughTheAnswer(int runs) {
    // Begins with "; " because it is appended to a finished mismatch: three failures add "; so 3
    // runs on it got FAIL".
    return "; so " + std::to_string(runs) + (runs == 1 ? " run" : " runs") + " on it got FAIL";
}
// Several solutions' runs on one test with the same verdict and message, none permitted it.
std::string runsNotPermittedAlike(const std::string& test, const std::string& plan,
                                  const std::string& verdict,
                                  const std::vector<std::string>& solutions,
                                  const std::string& message) {
    // With six solutions the text names the first four and ends "and 2 more", while the count
    // before it still says 6 runs.
    constexpr std::size_t namedAtMost = 4;
    std::string names;
    for (std::size_t i = 0; i < solutions.size() && i < namedAtMost; ++i)
        names += (i == 0 ? "" : ", ") + solutions[i];
    if (solutions.size() > namedAtMost)
        names += " and " + std::to_string(solutions.size() - namedAtMost) + " more";
    return "test " + test + " (" + plan + "): " + std::to_string(solutions.size()) + " runs got " +
           verdict + ", which none of them permits (" + names + "); " + quoted(message);
}

// The summary: one line per solution, its clauses joined by "; ", each with what to change.
// `got`: "WA on 3 of 9 tests (001, 002, 005)"; `permitted`, `widened`: "AC" and "AC, WA".
std::string notPermittedClause(const std::string& got, const std::string& permitted,
                               const std::string& widened) {
    // Offers both ways out: the permitted list already widened by the verdicts seen, ready to
    // copy, or a change to the solution.
    return "got " + got + ", which permitted: [" + permitted + "] does not allow: declare " +
           "permitted: [" + widened + "], or fix it";
}
std::string checkerFailedClause(const std::string& tests) {
    return "the checker failed on its runs on " + tests + ": fix the checker";
}
std::string acceptedTooSlowlyClause(const std::string& tests, const std::string& slowestShare) {
    return "AC at more than half the time limit on " + tests + ", slowest " + slowestShare +
           " TL: make it faster, or raise time_limit";
}
std::string requiredNeverSeenClause(const std::string& verdicts) {
    return "never got " + verdicts + ", which required asks for: add a test it fails that way, " +
           "or drop it from required";
}
std::string neverPastStopLimitClause(const std::string& stopShare, const std::string& slowestShare,
                                     const std::string& test) {
    return "required to run out of time, but no run went on past " + stopShare + " TL (slowest " +
           slowestShare + " TL, test " + test + "): add a test it is too slow for, or drop TLE " +
           "from required";
}
std::string missingProgramClause(const std::string& path) {
    return "no program at " + path + ": build the solutions, or remove its declaration";
}
std::string doesNotCompileClause(const std::string& permitted) {
    return "does not compile (CE), which permitted: [" + permitted +
           "] does not allow: fix its first error (above), or permit CE";
}
std::string compiledButDeclaredNotToClause() {
    return "compiles, but is declared to get CE alone: declare the verdicts it gets";
}
std::string compileErrorNotRequiredClause(const std::string& verdicts) {
    return "does not compile (CE), but is required to get " + verdicts + ": fix it, or require CE";
}

}  // namespace
}  // namespace runner::messages

namespace runner {
namespace {

// The order is that of the set, so the same verdicts read the same however they were declared. An
// empty set gives empty text.
std::string verdictList(const std::set<Verdict>& verdicts, const char* separator = " ") {
    std::string text;
    for (Verdict verdict : verdicts) text += (text.empty() ? "" : separator) + verdictCode(verdict);
    return text;
}

// Gathers what the messages quote of a run, with its time turned into a share of the time limit,
// so the texts need neither the limit nor the record.
messages::RunFacts factsOf(const RunRecord& run, const TestCase& test, double timeLimit) {
    return {test.id, test.planLine, verdictCode(run.verdict),
            messages::share(run.timeSeconds, timeLimit), run.message};
}

bool ranPastStopLimit(const RunRecord& run, double stopSeconds) {
    // Either sign will do: the run was stopped at the limit, or it ended by itself at or past the
    // stop time. With a 2 s limit and a stop factor of 1.5, that time is 3 s.
    return run.stoppedAtLimit || run.timeSeconds >= stopSeconds;
}

// Runs that fail the same way on one test: the same verdict and the same message.
using Cause = std::tuple<std::size_t, Verdict, std::string>;

// Tests whose jury answer is rejected, by the checker against itself or by a rule of the test
// set: every checker failure on them has that one cause.
std::set<std::string> rejectedAnswersOf(const PackageReport& report) {
    std::set<std::string> rejected;
    // A fault with no jury answer attached concerns something else in the package and excuses no
    // run.
    for (const package::RuleBreak& fault : report.packageFaults) {
        if (!fault.juryAnswerOf.empty()) rejected.insert(fault.juryAnswerOf);
    }
    for (const SelfTestResult& selfTest : report.selfTests) {
        // For an answer self test the name is the test's id, so both loops fill one set that can
        // be looked up by test id.
        if (selfTest.kind == SelfTestKind::Answer && !selfTest.passed)
            rejected.insert(selfTest.name);
    }
    return rejected;
}

// The checker refusing a jury answer that a rule of the test set names already is that rule's
// break, named once.
bool namedByARule(const PackageReport& report, const SelfTestResult& selfTest) {
    // A self test of another kind is not matched by name, so it cannot be dropped as a repeat of a
    // rule's break.
    if (selfTest.kind != SelfTestKind::Answer) return false;
    for (const package::RuleBreak& fault : report.packageFaults) {
        if (fault.juryAnswerOf == selfTest.name) return true;
    }
    return false;
}

// "WA on 3 of 9 tests (001, 002, 005, ...)": the count and the first few tests.
std::string testsText(const std::vector<std::string>& tests, std::size_t testCount) {
    // Five tests out of nine give "5 of 9 tests (001, 002, 003, ...)": the count covers them all,
    // the list stops at three. The total is the package's test count, not the number of this
    // solution's runs.
    constexpr std::size_t namedAtMost = 3;
    std::string text = std::to_string(tests.size()) + " of " + std::to_string(testCount) +
                       (testCount == 1 ? " test (" : " tests (");
    for (std::size_t i = 0; i < tests.size() && i < namedAtMost; ++i)
        text += (i == 0 ? "" : ", ") + tests[i];
    return text + (tests.size() > namedAtMost ? ", ...)" : ")");
}

}  // namespace

// Works in two passes over the solutions. The first groups the runs that are not permitted by
// cause, the second judges each solution and writes its mismatches. Package faults and failed self
// tests are written in between, so they come first in the list.
void checkConformance(PackageReport& report) {
    // The results of an earlier check are dropped first, so checking the same report again does
    // not double its mismatches or keep old extremes.
    report.mismatches.clear();
    report.slowestAccepted.reset();
    report.fastestTimeLimit.reset();
    double timeLimit = report.limits.timeLimitSeconds;
    double stopSeconds = timeLimit * report.stopFactor;

    const std::set<std::string> rejectedAnswers = rejectedAnswersOf(report);
    // Only a checker failure is put down to a rejected answer. A wrong answer or a time limit on
    // the same test still counts against the solution's declaration.
    auto causedByTheAnswer = [&](const RunRecord& run, const TestCase& test) {
        return run.verdict == Verdict::CheckerFailure && rejectedAnswers.count(test.id) > 0;
    };

    std::map<std::string, int> failuresThroughAnswer;
    std::map<Cause, std::vector<std::string>> sameCause;
    // This pass has to finish before any solution's line is written: whether a failure is reported
    // alone or as shared depends on solutions further down the list.
    for (const SolutionResult& solution : report.solutions) {
        if (solution.compileError) continue;  // never run: named once below
        // Runs and tests are paired by index, and the shorter list ends the loop, so a solution
        // with fewer runs than there are tests is judged on those it has.
        for (std::size_t i = 0; i < solution.runs.size() && i < report.tests.size(); ++i) {
            const RunRecord& run = solution.runs[i];
            if (solution.declaration.permitted.count(run.verdict)) continue;
            if (causedByTheAnswer(run, report.tests[i])) {
                ++failuresThroughAnswer[report.tests[i].id];
            } else {
                // The message is part of the key, so two wrong answers on one test with different
                // messages stay two causes. Same verdict and same message put both names in one
                // list.
                sameCause[{i, run.verdict, run.message}].push_back(solution.declaration.name);
            }
        }
    }

    // The answer's rejection is named once, with the runs it failed.
    std::set<std::string> countedAnswers;
    // Adds the count of failed runs to the first mismatch about a test and leaves later ones as
    // they are. The test is marked as counted only if it has failures, because the insert is not
    // reached otherwise.
    auto withFailures = [&](const std::string& mismatch, const std::string& test) {
        auto failures = failuresThroughAnswer.find(test);
        if (failures == failuresThroughAnswer.end() || !countedAnswers.insert(test).second)
            return mismatch;
        return mismatch + messages::runsFailedThroughTheAnswer(failures->second);
    };
    // Each fault gives exactly one mismatch, and so does each self test that the next loop does
    // not skip. packageMismatchCount relies on this and must follow any change here.
    for (const package::RuleBreak& fault : report.packageFaults) {
        report.mismatches.push_back(
            fault.juryAnswerOf.empty() ? fault.text : withFailures(fault.text, fault.juryAnswerOf));
    }
    for (const SelfTestResult& selfTest : report.selfTests) {
        if (selfTest.passed || namedByARule(report, selfTest)) continue;
        report.mismatches.push_back(selfTest.kind == SelfTestKind::Answer
                                        ? withFailures(selfTest.message, selfTest.name)
                                        : selfTest.message);
    }

    // Kept across all solutions, not per solution, so a shared failure is written once, at the
    // first solution that has it.
    std::set<Cause> reportedCauses;
    for (SolutionResult& solution : report.solutions) {
        const SolutionDeclaration& declaration = solution.declaration;
        // Cleared before the early exits below, so a solution whose program was not found stays
        // unmatched, whether or not a mismatch is written for it.
        solution.matched = false;
        if (!solution.programFound) {
            if (!solution.sourceMissing)
                report.mismatches.push_back(
                    messages::solutionMissing(declaration.name, solution.programPath));
            continue;
        }
        // A solution that compiled comes in here only if CE is all it may get. One with both CE
        // and WA permitted that compiles goes on to have its runs judged.
        if (solution.compileError ||
            declaration.permitted == std::set<Verdict>{Verdict::CompileError}) {
            // Whether it compiles is one fact about the solution, named once.
            const bool compiles = !solution.compileError;
            bool faulty = false;
            if (compiles) {
                faulty = true;
                report.mismatches.push_back(messages::compiledButDeclaredNotTo(declaration.name));
            } else if (!declaration.permitted.count(Verdict::CompileError)) {
                faulty = true;
                report.mismatches.push_back(messages::compileErrorNotPermitted(
                    declaration.name, verdictList(declaration.permitted), *solution.compileError));
            } else if (!report.someTestsOnly && !declaration.required.empty() &&
                       !declaration.required.count(Verdict::CompileError)) {
                // CE is permitted here, but something else was required. With CE and WA permitted
                // and WA alone required, a compile error breaks no permission and still fails the
                // requirement. A run of some tests only skips this.
                faulty = true;
                report.mismatches.push_back(messages::requiredNeverSeen(
                    declaration.name, verdictList(declaration.required, " or ")));
            }
            solution.matched = !faulty;
            continue;
        }
        bool faulty = false;
        std::set<Verdict> seen;
        // Points into the solution's own runs, which this loop does not change. It stays null when
        // there are no runs, and the stop limit check below depends on that.
        const RunRecord* slowest = nullptr;
        std::size_t slowestIndex = 0;
        bool pastStopLimit = false;
        for (std::size_t i = 0; i < solution.runs.size() && i < report.tests.size(); ++i) {
            const RunRecord& run = solution.runs[i];
            const TestCase& test = report.tests[i];
            seen.insert(run.verdict);
            // The strict comparison keeps the earliest of equally slow runs, so the test named
            // does not change between checks of the same report.
            if (!slowest || run.timeSeconds > slowest->timeSeconds) {
                slowest = &run;
                slowestIndex = i;
            }
            if (!declaration.permitted.count(run.verdict)) {
                // Set before deciding who reports the failure. A solution can therefore end
                // unmatched with no line of its own, when the failure is counted under a rejected
                // answer or was already written for an earlier solution.
                faulty = true;
                Cause cause{i, run.verdict, run.message};
                const std::vector<std::string>& alike = sameCause[cause];
                if (causedByTheAnswer(run, test)) {
                    // counted in the answer's rejection
                } else if (alike.size() < 2) {
                    report.mismatches.push_back(
                        messages::runNotPermitted(declaration.name, factsOf(run, test, timeLimit),
                                                  verdictList(declaration.permitted)));
                } else if (reportedCauses.insert(cause).second) {
                    // Stands for the whole group: later solutions with this cause fail the insert
                    // above and add nothing.
                    report.mismatches.push_back(messages::runsNotPermittedAlike(
                        test.id, test.planLine, verdictCode(run.verdict), alike, run.message));
                }
            }
            if (run.verdict == Verdict::Accepted && declaration.mustBeAccepted()) {
                // Strictly more, so a run exactly at the allowed share passes. The messages say
                // "half" in words, so they have to change together with this constant.
                if (run.timeSeconds > package::acceptedShareOfTimeLimit * timeLimit) {
                    faulty = true;
                    report.mismatches.push_back(messages::acceptedTooSlowly(
                        declaration.name, factsOf(run, test, timeLimit)));
                }
                // The slowest accepted run is kept over all solutions that must be accepted,
                // including those just reported as too slow. The fastest TLE below is its
                // counterpart over solutions that must exceed the limit.
                if (!report.slowestAccepted ||
                    run.timeSeconds > report.slowestAccepted->timeSeconds) {
                    report.slowestAccepted = NotableRun{declaration.name, test.id, run.timeSeconds};
                }
            }
            if (run.verdict == Verdict::TimeLimit && declaration.mustExceedTimeLimit()) {
                if (!report.fastestTimeLimit ||
                    run.timeSeconds < report.fastestTimeLimit->timeSeconds) {
                    report.fastestTimeLimit =
                        NotableRun{declaration.name, test.id, run.timeSeconds};
                }
            }
            pastStopLimit = pastStopLimit || ranPastStopLimit(run, stopSeconds);
        }
        // With only some tests run, the required verdict or the long run may belong to a test left
        // out, so its absence proves nothing.
        if (!report.someTestsOnly) {
            // Starts true when nothing is required. Otherwise one match is enough: with WA and TLE
            // required, seeing AC and TLE satisfies it.
            bool requiredSeen = declaration.required.empty();
            for (Verdict verdict : declaration.required)
                requiredSeen = requiredSeen || seen.count(verdict);
            if (!requiredSeen) {
                faulty = true;
                report.mismatches.push_back(messages::requiredNeverSeen(
                    declaration.name, verdictList(declaration.required, " or ")));
            }
            // A TLE verdict is not enough here. With a 2 s limit and a factor of 1.5, a slowest
            // run that ended at 2.4 s satisfies a required TLE above and still breaks this rule.
            if (declaration.mustExceedTimeLimit() && !pastStopLimit && slowest) {
                faulty = true;
                const TestCase& test = report.tests[slowestIndex];
                report.mismatches.push_back(messages::neverPastStopLimit(
                    declaration.name, messages::fixed(report.stopFactor, 2),
                    factsOf(*slowest, test, timeLimit)));
            }
        }
        solution.matched = !faulty;
    }
}

// Counts what checkConformance writes before it reaches the solutions, by the same conditions,
// without running the check.
std::size_t packageMismatchCount(const PackageReport& report) {
    std::size_t count = report.packageFaults.size();
    for (const SelfTestResult& selfTest : report.selfTests)
        count += !selfTest.passed && !namedByARule(report, selfTest);
    return count;
}

std::size_t solutionMismatchCount(const PackageReport& report) {
    // The check again on what it reads alone: no run's output is copied.
    PackageReport judged;
    // These are the fields checkConformance reads. If the check comes to read another one, it must
    // be copied here too, or this count will differ from the real list.
    judged.limits = report.limits;
    judged.stopFactor = report.stopFactor;
    judged.tests = report.tests;
    judged.packageFaults = report.packageFaults;
    judged.someTestsOnly = report.someTestsOnly;
    judged.selfTests = report.selfTests;
    for (const SolutionResult& solution : report.solutions) {
        SolutionResult copy;
        copy.declaration = solution.declaration;
        copy.programPath = solution.programPath;
        copy.programFound = solution.programFound;
        copy.sourceMissing = solution.sourceMissing;
        copy.compileError = solution.compileError;
        for (const RunRecord& run : solution.runs) {
            RunRecord facts;
            facts.verdict = run.verdict;
            facts.timeSeconds = run.timeSeconds;
            facts.stoppedAtLimit = run.stoppedAtLimit;
            // The message is needed although no text is shown: it is part of a cause, and without
            // it different failures on one test would merge and lower the count.
            facts.message = run.message;
            copy.runs.push_back(std::move(facts));
        }
        judged.solutions.push_back(std::move(copy));
    }
    checkConformance(judged);
    // Cannot go below zero, since each package entry counted there put one mismatch in the list.
    // Two faults, one failed self test and 7 mismatches leave 4.
    return judged.mismatches.size() - packageMismatchCount(judged);
}

// Judges the report afresh instead of reading the mismatches, so it does not need checkConformance
// to have run. Its conditions repeat the ones there, and a rule changed in one has to change in
// the other.
std::vector<std::string> declarationBreaks(const PackageReport& report) {
    const std::set<std::string> rejectedAnswers = rejectedAnswersOf(report);
    const double timeLimit = report.limits.timeLimitSeconds;
    const double stopSeconds = timeLimit * report.stopFactor;
    const std::size_t testCount = report.tests.size();
    std::vector<std::string> lines;
    for (const SolutionResult& solution : report.solutions) {
        const SolutionDeclaration& declaration = solution.declaration;
        // Separated by commas because the clauses print it inside brackets, in the form the
        // declaration itself takes.
        const std::string permitted = verdictList(declaration.permitted, ", ");
        std::vector<std::string> clauses;
        if (!solution.programFound) {
            // A declaration without a source is named by the source check alone.
            if (!solution.sourceMissing)
                clauses.push_back(messages::missingProgramClause(solution.programPath));
        } else if (solution.compileError ||
                   declaration.permitted == std::set<Verdict>{Verdict::CompileError}) {
            if (!solution.compileError) {
                clauses.push_back(messages::compiledButDeclaredNotToClause());
            } else if (!declaration.permitted.count(Verdict::CompileError)) {
                clauses.push_back(messages::doesNotCompileClause(permitted));
            } else if (!report.someTestsOnly && !declaration.required.empty() &&
                       !declaration.required.count(Verdict::CompileError)) {
                clauses.push_back(messages::compileErrorNotRequiredClause(
                    verdictList(declaration.required, " or ")));
            }
        } else {
            // Grouped by verdict, so many failures of one kind become a single part of the clause,
            // with its tests in package order.
            std::map<Verdict, std::vector<std::string>> notPermitted;
            std::vector<std::string> checkerFailures, tooSlow;
            std::set<Verdict> seen;
            const RunRecord* slowest = nullptr;
            std::string slowestTest;
            double slowestAccepted = 0;
            bool pastStopLimit = false;
            for (std::size_t i = 0; i < solution.runs.size() && i < testCount; ++i) {
                const RunRecord& run = solution.runs[i];
                const TestCase& test = report.tests[i];
                seen.insert(run.verdict);
                if (!slowest || run.timeSeconds > slowest->timeSeconds) {
                    slowest = &run;
                    slowestTest = test.id;
                }
                pastStopLimit = pastStopLimit || ranPastStopLimit(run, stopSeconds);
                if (!declaration.permitted.count(run.verdict)) {
                    if (run.verdict != Verdict::CheckerFailure) {
                        // Checker failures are kept out of this map, because its clause advises
                        // permitting the verdicts it lists, while theirs asks for the checker to
                        // be fixed.
                        notPermitted[run.verdict].push_back(test.id);
                    } else if (!rejectedAnswers.count(test.id)) {
                        // A failure through a rejected jury answer is that answer's fault alone.
                        checkerFailures.push_back(test.id);
                    }
                }
                if (run.verdict == Verdict::Accepted && declaration.mustBeAccepted() &&
                    run.timeSeconds > package::acceptedShareOfTimeLimit * timeLimit) {
                    tooSlow.push_back(test.id);
                    // Starting from zero is enough: the value is printed only when at least one
                    // run was put in the slow list.
                    slowestAccepted = std::max(slowestAccepted, run.timeSeconds);
                }
            }
            if (!notPermitted.empty()) {
                std::string got;
                // A copy, so the declaration stays as it is. If AC is permitted and the runs got
                // WA and TLE, both are added and the clause suggests a list of all three.
                std::set<Verdict> widened = declaration.permitted;
                for (const auto& [verdict, tests] : notPermitted) {
                    got += (got.empty() ? "" : " and ") + verdictCode(verdict) + " on " +
                           testsText(tests, testCount);
                    widened.insert(verdict);
                }
                clauses.push_back(
                    messages::notPermittedClause(got, permitted, verdictList(widened, ", ")));
            }
            if (!checkerFailures.empty())
                clauses.push_back(
                    messages::checkerFailedClause(testsText(checkerFailures, testCount)));
            if (!tooSlow.empty())
                clauses.push_back(messages::acceptedTooSlowlyClause(
                    testsText(tooSlow, testCount), messages::share(slowestAccepted, timeLimit)));
            if (!report.someTestsOnly) {
                bool requiredSeen = declaration.required.empty();
                for (Verdict verdict : declaration.required)
                    requiredSeen = requiredSeen || seen.count(verdict);
                if (!requiredSeen)
                    clauses.push_back(messages::requiredNeverSeenClause(
                        verdictList(declaration.required, " or ")));
                // A run must exist, so the slowest time and the name of its test are both set when
                // the clause is built.
                if (declaration.mustExceedTimeLimit() && !pastStopLimit && slowest)
                    clauses.push_back(messages::neverPastStopLimitClause(
                        messages::fixed(report.stopFactor, 2),
                        messages::share(slowest->timeSeconds, timeLimit), slowestTest));
            }
        }
        // A solution whose only failures come from a rejected jury answer has no clause and gets
        // no line, although checkConformance leaves it unmatched.
        if (clauses.empty()) continue;
        std::string line = declaration.name + ": ";
        for (std::size_t i = 0; i < clauses.size(); ++i) line += (i == 0 ? "" : "; ") + clauses[i];
        lines.push_back(line);
    }
    return lines;
}

}  // namespace runner
