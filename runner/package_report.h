// The whole result of a package run: what was checked, every run, and every mismatch with the
// declarations. Built by the package run, judged by the conformance check, printed by the text
// report; as the report's document, what report.json holds and report.html shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "isolation/sandbox.h"
#include "judging/judging.h"
#include "package/case_set_files.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "task/load_rules.h"

namespace runner {

// The vocabulary of a package run: declarations, tests, verdicts and judged runs.
using judging::JudgeSettings;
using judging::RunRecord;
using package::allVerdicts;
using package::ProblemLimits;
using package::SolutionDeclaration;
using package::TestCase;
using package::Verdict;
using package::verdictCode;
using package::verdictMark;

// What a self-test result is about: a validator or checker self-test, a test the validator
// judged, or a jury answer the checker judged.
enum class SelfTestKind { Validator, Checker, Test, Answer };

// "validator", "checker", "test", "answer": the word of the JSON report.
inline const char* selfTestKindName(SelfTestKind kind) {
    switch (kind) {
        case SelfTestKind::Validator:
            return "validator";
        case SelfTestKind::Checker:
            return "checker";
        case SelfTestKind::Test:
            return "test";
        case SelfTestKind::Answer:
            return "answer";
    }
    return "";
}

struct SelfTestResult {
    SelfTestKind kind = SelfTestKind::Test;
    std::string name;
    bool passed = false;
    std::string message;  // the mismatch, when not passed
};

struct SolutionResult {
    SolutionDeclaration declaration;
    std::string programPath;
    bool programFound = false;
    // The declaration has no source: named once by the source check, so the missing program is
    // not named again.
    bool sourceMissing = false;
    // The first error of a source that does not compile; every run is CE then, and none was run.
    std::optional<std::string> compileError;
    std::vector<RunRecord> runs;  // one per test, in test order, when the program was found
    bool matched = false;         // set by the declaration check
};

// Runs this close to a deciding threshold, as a share of the time limit, are repeated one at a
// time and judged by their median attempt.
constexpr double repeatBand = 0.1;

// What a test holds and which structures of the answer it reaches, as the test set's load rules
// compute them (load_rules::coverageOf); known only for a test of this task's exact layout.
struct TestFacts {
    bool loadKnown = false;
    load_rules::Load load;
    long long leastPrice = 0;
    std::vector<std::string> coverage;
};

// A run singled out by the timing rules.
struct NotableRun {
    std::string solution;
    std::string test;
    double timeSeconds = 0;
};

// A format `runner export` wrote, as the report lists it.
struct ExportEntry {
    std::string format;
    std::string directory;
    std::string zip;
    std::size_t files = 0;
    std::uintmax_t zipBytes = 0;
};

struct PackageReport {
    ProblemLimits limits;
    double stopFactor = 1.5;
    std::vector<TestCase> tests;       // the tests run: all of them unless the run is partial
    std::vector<TestFacts> testFacts;  // one per test run, when the task's rules are checked
    // Every structure, bound and remainder the test set must reach (load_rules), when checked.
    std::vector<std::string> requiredCoverage;
    // Faults of the package found before any run: sources against declarations, the test set's
    // rules, the committed sums. Each is a mismatch; one may name a test's jury answer.
    std::vector<package::RuleBreak> packageFaults;
    std::vector<std::string> notes;  // what the run did not check, and why
    // A run of some solutions or some tests only, on request: it never calls the package sound.
    bool partial = false;
    bool someTestsOnly = false;  // then the rules over all tests are not judged
    std::size_t declaredSolutions = 0;
    std::size_t testsInSet = 0;
    std::vector<SelfTestResult> selfTests;
    std::vector<SolutionResult> solutions;
    std::vector<std::string> mismatches;
    std::optional<NotableRun> slowestAccepted;   // among the solutions that must be accepted
    std::optional<NotableRun> fastestTimeLimit;  // among the solutions required to exceed the limit
    // How the runs were isolated and accounted for.
    isolation::Accounting accounting = isolation::Accounting::ControlGroups;
    // The jury programs' runs (self-tests, validation, answers), and how many of them, like the
    // runs marked `reused`, were taken from the result store.
    std::size_t juryRuns = 0;
    std::size_t reusedJuryRuns = 0;
    bool interrupted = false;   // the runner was stopped before the end; the report is partial
    std::string startedAt;      // UTC, "2026-12-24T15:04:05Z"
    double elapsedSeconds = 0;  // from loading the declarations to the last check
    // What `runner export` wrote from this report, once it has: only a sound report lists them.
    // Absent until then; an export that wrote no format lists none.
    std::optional<std::vector<ExportEntry>> exports;

    // Everything run behaved as declared.
    bool asDeclared() const { return mismatches.empty(); }
    // The whole package behaves as declared: never said of a partial run.
    bool sound() const { return asDeclared() && !partial; }
    // A time as a share of the time limit: 1.0 is the limit itself.
    double timeShare(double seconds) const { return seconds / limits.timeLimitSeconds; }
    // The runs of a solution that the report shows: the i-th on the i-th test run.
    std::size_t shownRuns(const SolutionResult& solution) const {
        return std::min(solution.runs.size(), tests.size());
    }
    // The solutions' runs, and how many of them were taken from the result store.
    std::size_t runCount() const {
        std::size_t count = 0;
        for (const SolutionResult& solution : solutions)
            if (!solution.compileError) count += solution.runs.size();
        return count;
    }
    std::size_t reusedRuns() const {
        std::size_t count = 0;
        for (const SolutionResult& solution : solutions) {
            for (const RunRecord& run : solution.runs) count += run.reused;
        }
        return count;
    }
    // The facts of the i-th test run, when its load is known.
    const TestFacts* factsOf(std::size_t test) const {
        return test < testFacts.size() && testFacts[test].loadKnown ? &testFacts[test] : nullptr;
    }
};

// A run that did not reach its end (interrupted, or stopped by a fault of the package): why, and
// how its runs were to be isolated. Nothing of it is judged.
struct IncompleteRun {
    std::string reason;
    isolation::Accounting accounting = isolation::Accounting::ControlGroups;
};

// What report.json holds and report.html shows, both drawn from this one value: the whole result
// of a run that reached its end, or why it did not.
struct ReportDocument {
    std::variant<PackageReport, IncompleteRun> run;

    // The result, when the run reached its end; null otherwise.
    const PackageReport* complete() const { return std::get_if<PackageReport>(&run); }
    PackageReport* complete() { return std::get_if<PackageReport>(&run); }
    bool sound() const { return complete() != nullptr && complete()->sound(); }
};

}  // namespace runner
