// The declaration check.
#include "runner/conformance.h"

#include "runner/messages.h"

namespace runner {
namespace {

std::string verdictList(const std::set<Verdict>& verdicts, const char* separator = " ") {
    std::string text;
    for (Verdict verdict : verdicts) text += (text.empty() ? "" : separator) + verdictCode(verdict);
    return text;
}

bool ranPastStopLimit(const RunRecord& run, double stopSeconds) {
    return run.stoppedAtLimit || run.timeSeconds >= stopSeconds;
}

}  // namespace

void checkConformance(PackageReport& report) {
    report.mismatches.clear();
    report.slowestAccepted.reset();
    report.fastestTimeLimit.reset();
    double timeLimit = report.limits.timeLimitSeconds;
    double stopSeconds = timeLimit * report.stopFactor;

    for (const SelfTestResult& selfTest : report.selfTests) {
        if (!selfTest.passed) report.mismatches.push_back(selfTest.message);
    }

    for (SolutionResult& solution : report.solutions) {
        const SolutionDeclaration& declaration = solution.declaration;
        std::size_t mismatchesBefore = report.mismatches.size();
        solution.matched = false;
        if (!solution.programFound) {
            report.mismatches.push_back(
                messages::solutionMissing(declaration.name, solution.programPath));
            continue;
        }
        std::set<Verdict> seen;
        const RunRecord* slowest = nullptr;
        std::size_t slowestIndex = 0;
        bool pastStopLimit = false;
        for (std::size_t i = 0; i < solution.runs.size() && i < report.tests.size(); ++i) {
            const RunRecord& run = solution.runs[i];
            const TestCase& test = report.tests[i];
            seen.insert(run.verdict);
            if (!slowest || run.timeSeconds > slowest->timeSeconds) {
                slowest = &run;
                slowestIndex = i;
            }
            if (!declaration.permitted.count(run.verdict)) {
                report.mismatches.push_back(messages::runNotPermitted(
                    declaration.name, test.id, test.planLine, verdictCode(run.verdict),
                    messages::share(run.timeSeconds, timeLimit), verdictList(declaration.permitted),
                    run.message));
            }
            if (run.verdict == Verdict::Accepted && declaration.mustBeAccepted()) {
                if (run.timeSeconds > timeLimit / 2) {
                    report.mismatches.push_back(messages::acceptedTooSlowly(
                        declaration.name, test.id, test.planLine,
                        messages::share(run.timeSeconds, timeLimit), run.message));
                }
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
        bool requiredSeen = declaration.required.empty();
        for (Verdict verdict : declaration.required)
            requiredSeen = requiredSeen || seen.count(verdict);
        if (!requiredSeen) {
            report.mismatches.push_back(messages::requiredNeverSeen(
                declaration.name, verdictList(declaration.required, " or ")));
        }
        if (declaration.mustExceedTimeLimit() && !pastStopLimit && slowest) {
            const TestCase& test = report.tests[slowestIndex];
            report.mismatches.push_back(messages::neverPastStopLimit(
                declaration.name, messages::fixed(report.stopFactor, 2), test.id, test.planLine,
                verdictCode(slowest->verdict), messages::share(slowest->timeSeconds, timeLimit),
                slowest->message));
        }
        solution.matched = report.mismatches.size() == mismatchesBefore;
    }
}

}  // namespace runner
