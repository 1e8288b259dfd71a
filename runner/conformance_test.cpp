// The declaration check on hand-made results: each rule holds and breaks, and each mismatch
// names the solution, the test, its plan line, the verdict, the time share and the message.
#include "runner/conformance.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Each test builds a PackageReport in memory, runs checkConformance on it and compares the
// resulting lines word for word, so no program is run and no file is read. The helpers turn
// verdicts and shares of this time limit into run records: reportWith makes one solution with one
// test per run, threeSolutions makes up to three solutions on two shared tests. The check writes
// into the report it is given, so every case needs a new one. Flags such as programFound,
// compileError or partial are changed between building the report and checking it.
constexpr double timeLimit = 2.0;

// Rows list verdict and share alone, as in {AC, 0.1}; the default leaves such a run not stopped.
struct PlannedRun {
    Verdict verdict;
    double share;  // of the time limit
    bool stopped = false;
};

// The message is derived from the verdict, so a row can predict the quoted text: a WA run says "WA
// message". Two runs with one verdict therefore get the same message, and threeSolutions has to
// replace it where the messages matter.
RunRecord record(const PlannedRun& run) {
    RunRecord result;
    result.verdict = run.verdict;
    // With the limit of 2 seconds, a share of 0.51 becomes 1.02 s, just over the half (1 s)
    // allowed to a solution that must be accepted.
    result.timeSeconds = run.share * timeLimit;
    // Kept apart from the time because a share of exactly 1.5 sits on the stop limit; the flag
    // tells the check that this run was cut off there.
    result.stoppedAtLimit = run.stopped;
    result.message = verdictCode(run.verdict) + " message";
    return result;
}

// Run i belongs to test i, so the number of runs also sets the number of tests. The YAML must
// declare at least one solution, since at(0) throws on an empty list, and any further ones are
// ignored.
PackageReport reportWith(const std::string& declarationYaml, const std::vector<PlannedRun>& runs) {
    PackageReport report;
    report.limits.timeLimitSeconds = timeLimit;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The ids come out as three digits, 001 to 009, for up to nine runs; the longest row has
        // five.
        std::string id = "00" + std::to_string(i + 1);
        report.tests.push_back({id, "gen " + id, "", ""});
    }
    SolutionResult solution;
    solution.declaration = package::parseSubmissions(declarationYaml, "s.yaml").at(0);
    // Without this the solution would be reported as having no program; the build tests change it
    // where they need that.
    solution.programFound = true;
    for (const PlannedRun& run : runs) solution.runs.push_back(record(run));
    report.solutions.push_back(solution);
    return report;
}

// The short forms match the codes in the YAML declarations and in the expected lines, so a row's
// runs can be read against its declaration.
const Verdict AC = Verdict::Accepted, WA = Verdict::WrongAnswer, TLE = Verdict::TimeLimit,
              RTE = Verdict::RuntimeError, FAIL = Verdict::CheckerFailure;

TEST(Conformance, EachRuleHoldsOrNamesTheMismatch) {
    struct Row {
        const char* name;
        const char* declaration;
        std::vector<PlannedRun> runs;
        std::vector<std::string> mismatches;
    };
    // The limits are tested from both sides: AC at 0.5 holds for a must-accept solution and 0.51
    // breaks, while 0.9 is fine once TLE is permitted too. TLE at 1.2 breaks a declaration that
    // requires TLE alone, because it stays below 1.5, yet satisfies one that requires WA or TLE.
    // An empty declaration permits the six verdicts listed in its expected line, and FAIL is not
    // among them.
    const Row rows[] = {
        {"accepted everywhere", "s: {permitted: [AC]}", {{AC, 0.1}, {AC, 0.5}}, {}},
        {"verdict not permitted",
         "s: {permitted: [AC]}",
         {{AC, 0.1}, {WA, 0.25}},
         {"s on test 002 (gen 002): WA at 0.25 of the time limit, not permitted (permitted: AC); "
          "\"WA message\""}},
        {"checker failure is never permitted",
         "s: {}",
         {{FAIL, 0.1}},
         {"s on test 001 (gen 001): FAIL at 0.10 of the time limit, not permitted (permitted: AC "
          "WA PE TLE MLE "
          "RTE); \"FAIL message\""}},
        {"required verdict missing",
         "s: {permitted: [AC, WA], required: [WA]}",
         {{AC, 0.1}, {AC, 0.1}},
         {"s: never got WA, which it is required to get"}},
        {"one of the required verdicts is enough",
         "s: {permitted: [AC, WA, RTE], required: [WA, RTE]}",
         {{WA, 0.1}, {AC, 0.1}},
         {}},
        {"none of the required verdicts",
         "s: {permitted: [AC, WA, RTE], required: [WA, RTE]}",
         {{AC, 0.1}, {AC, 0.1}},
         {"s: never got WA or RTE, which it is required to get"}},
        {"must-accept over half the limit",
         "s: {permitted: [AC]}",
         {{AC, 0.51}, {AC, 0.2}},
         {"s on test 001 (gen 001): AC at 0.51 of the time limit, more than half of it; \"AC "
          "message\""}},
        {"half rule only for must-accept", "s: {permitted: [AC, TLE]}", {{AC, 0.9}}, {}},
        {"stopped at the limit counts as past it",
         "s: {permitted: [AC, TLE], required: [TLE]}",
         {{AC, 0.1}, {TLE, 1.5, true}},
         {}},
        {"past the stop limit by itself",
         "s: {permitted: [TLE], required: [TLE]}",
         {{TLE, 1.6}},
         {}},
        {"over the limit but not past the stop limit",
         "s: {permitted: [AC, TLE], required: [TLE]}",
         {{AC, 0.3}, {TLE, 1.2}},
         {"s: required to exceed the time limit, but no run went on past 1.50 of it; slowest: test "
          "002 (gen 002): TLE at 1.20 of the time limit; \"TLE message\""}},
        {"TLE as one of several required verdicts is no claim to be too slow",
         "s: {permitted: [AC, WA, TLE], required: [WA, TLE]}",
         {{AC, 0.3}, {TLE, 1.2}},
         {}},
    };
    for (const Row& row : rows) {
        PackageReport report = reportWith(row.declaration, row.runs);
        checkConformance(report);
        // Whole vectors are compared, so an extra line, a missing one or a changed order fails as
        // well as a changed word.
        EXPECT_EQ(report.mismatches, row.mismatches) << row.name;
        // These reports hold no package fault and no self-test, so every mismatch must be counted
        // as the solution's.
        EXPECT_EQ(solutionMismatchCount(report), row.mismatches.size()) << row.name;
        EXPECT_EQ(report.solutions[0].matched, row.mismatches.empty()) << row.name;
        EXPECT_EQ(report.sound(), row.mismatches.empty()) << row.name;
    }
}

// The summary: each way a solution breaks its declaration is one clause of its one line, with the
// count of tests, the first three of them and the change that would make the declaration hold.
TEST(Conformance, EachBrokenDeclarationIsOneLineThatSaysWhatToChange) {
    struct Row {
        const char* name;
        const char* declaration;
        std::vector<PlannedRun> runs;
        std::vector<std::string> lines;
    };
    // Verdicts are listed in their own order, not in that of the runs: RTE on test 001 still comes
    // after WA on test 002. The last row gives three clauses for one declaration, because a
    // missing TLE breaks both the required-verdict rule and the stop-limit rule. Its slowest run,
    // 0.30, is a WA, so the slowest is taken over runs of other verdicts too.
    const Row rows[] = {
        {"as declared", "s: {permitted: [AC, WA], required: [WA]}", {{AC, 0.1}, {WA, 0.1}}, {}},
        {"one verdict not permitted, the first three tests named",
         "s: {permitted: [AC]}",
         {{WA, 0.1}, {AC, 0.1}, {WA, 0.1}, {WA, 0.1}, {WA, 0.1}},
         {"s: got WA on 4 of 5 tests (001, 003, 004, ...), which permitted: [AC] does not allow: "
          "declare permitted: [AC, WA], or fix it"}},
        {"several verdicts not permitted, in one clause",
         "s: {permitted: [AC, TLE]}",
         {{RTE, 0.1}, {WA, 0.1}, {AC, 0.1}},
         {"s: got WA on 1 of 3 tests (002) and RTE on 1 of 3 tests (001), which permitted: [AC, "
          "TLE] does not allow: declare permitted: [AC, WA, TLE, RTE], or fix it"}},
        {"a checker failure is the checker's to fix",
         "s: {permitted: [AC]}",
         {{FAIL, 0.1}, {AC, 0.1}},
         {"s: the checker failed on its runs on 1 of 2 tests (001): fix the checker"}},
        {"accepted too slowly, with the slowest share",
         "s: {permitted: [AC]}",
         {{AC, 0.6}, {AC, 0.2}, {AC, 0.7}},
         {"s: AC at more than half the time limit on 2 of 3 tests (001, 003), slowest 0.70 TL: "
          "make it faster, or raise time_limit"}},
        {"a required verdict never got",
         "s: {permitted: [AC, WA, RTE], required: [WA, RTE]}",
         {{AC, 0.1}},
         {"s: never got WA or RTE, which required asks for: add a test it fails that way, or drop "
          "it from required"}},
        {"never past the stop limit",
         "s: {permitted: [AC, TLE], required: [TLE]}",
         {{AC, 0.3}, {TLE, 1.2}},
         {"s: required to run out of time, but no run went on past 1.50 TL (slowest 1.20 TL, test "
          "002): add a test it is too slow for, or drop TLE from required"}},
        {"two faults, one line",
         "s: {permitted: [AC, TLE], required: [TLE]}",
         {{WA, 0.3}, {AC, 0.1}},
         {"s: got WA on 1 of 2 tests (001), which permitted: [AC, TLE] does not allow: declare "
          "permitted: [AC, WA, TLE], or fix it; never got TLE, which required asks for: add a "
          "test it fails that way, or drop it from required; required to run out of time, but no "
          "run went on past 1.50 TL (slowest 0.30 TL, test 001): add a test it is too slow for, "
          "or drop TLE from required"}},
    };
    for (const Row& row : rows) {
        PackageReport report = reportWith(row.declaration, row.runs);
        checkConformance(report);
        EXPECT_EQ(declarationBreaks(report), row.lines) << row.name;
        // A broken declaration must not count as a fault of the package, which would move the
        // border between the two groups of lines.
        EXPECT_EQ(packageMismatchCount(report), 0u) << row.name;
    }
}

TEST(Conformance, ABuildFaultOfASolutionIsOneLineThatSaysWhatToChange) {
    struct Row {
        const char* name;
        const char* declaration;
        bool found;
        bool sourceMissing;
        bool compiles;
        std::vector<std::string> lines;
    };
    // The build outcome replaces the judging of runs: with [CE] permitted, the AC run that every
    // row carries is never named as not permitted, whether or not the solution compiles.
    const Row rows[] = {
        {"no program",
         "s: {permitted: [AC]}",
         false,
         false,
         true,
         {"s: no program at /b/s: build the solutions, or remove its declaration"}},
        {"no source: named by the source check alone",
         "s: {permitted: [AC]}",
         false,
         true,
         true,
         {}},
        {"does not compile",
         "s: {permitted: [AC]}",
         true,
         false,
         false,
         {"s: does not compile (CE), which permitted: [AC] does not allow: fix its first error "
          "(above), or permit CE"}},
        {"declared not to compile",
         "s: {permitted: [CE]}",
         true,
         false,
         true,
         {"s: compiles, but is declared to get CE alone: declare the verdicts it gets"}},
        {"does not compile as declared", "s: {permitted: [CE]}", true, false, false, {}},
        {"does not compile, another verdict required",
         "s: {permitted: [CE, WA], required: [WA]}",
         true,
         false,
         false,
         {"s: does not compile (CE), but is required to get WA: fix it, or require CE"}},
    };
    for (const Row& row : rows) {
        PackageReport report = reportWith(row.declaration, {{AC, 0.1}});
        // The reference reaches into the report itself, so the check sees these changes and its
        // matched flag can be read back below. It stays valid only while nothing is added to
        // report.solutions.
        SolutionResult& solution = report.solutions[0];
        solution.programFound = row.found;
        solution.sourceMissing = row.sourceMissing;
        solution.programPath = "/b/s";
        if (!row.compiles) solution.compileError = "s.cpp:1:1: error: nope";
        checkConformance(report);
        EXPECT_EQ(declarationBreaks(report), row.lines) << row.name;
        // A missing source gives no line here, yet the solution still does not match, hence the
        // second condition.
        EXPECT_EQ(solution.matched, row.lines.empty() && !row.sourceMissing) << row.name;
    }
}

// Larger and smaller rivals are planted on purpose. The AC runs at 0.45 and 0.49 are slower than
// fast's 0.3 but come from solutions that need not be accepted everywhere. The TLE at 1.1 is
// quicker than slow's 1.5 but comes from a solution not required to exceed the limit.
TEST(Conformance, TimingFiguresComeFromTheSolutionsTheyConcern) {
    PackageReport report = reportWith("fast: {permitted: [AC]}", {{AC, 0.1}, {AC, 0.3}});
    PackageReport slow =
        reportWith("slow: {permitted: [AC, TLE], required: [TLE]}", {{AC, 0.45}, {TLE, 1.5, true}});
    PackageReport loose = reportWith("loose: {permitted: [AC, WA, TLE]}", {{AC, 0.49}, {TLE, 1.1}});
    // Each added solution has two runs, matching the two tests the first report already holds.
    report.solutions.push_back(slow.solutions[0]);
    report.solutions.push_back(loose.solutions[0]);
    checkConformance(report);
    // ASSERT ends the test here when the figure is absent, so the lines below never dereference an
    // empty optional.
    ASSERT_TRUE(report.slowestAccepted.has_value());
    EXPECT_EQ(report.slowestAccepted->solution, "fast");
    EXPECT_EQ(report.slowestAccepted->test, "002");
    EXPECT_DOUBLE_EQ(report.slowestAccepted->timeSeconds, 0.3 * timeLimit);
    ASSERT_TRUE(report.fastestTimeLimit.has_value());
    EXPECT_EQ(report.fastestTimeLimit->solution, "slow");
    EXPECT_EQ(report.fastestTimeLimit->test, "002");
}

TEST(Conformance, MissingProgramAndFailedSelfTestAreMismatches) {
    PackageReport report = reportWith("s: {permitted: [AC]}", {{AC, 0.1}});
    report.solutions[0].programFound = false;
    report.solutions[0].programPath = "/build/solutions/s";
    report.selfTests.push_back({SelfTestKind::Validator, "a", true, ""});
    report.selfTests.push_back({SelfTestKind::Checker, "b", false, "checker self-test b: broken"});
    checkConformance(report);
    // The failed self-test's message is used as it stands and comes before the solution's line;
    // the passed one adds nothing.
    EXPECT_EQ(report.mismatches, (std::vector<std::string>{"checker self-test b: broken",
                                                           "s: no program at /build/solutions/s"}));
    EXPECT_FALSE(report.solutions[0].matched);
}

// Three solutions on two tests, each with its runs' verdicts and messages.
PackageReport threeSolutions(
    const std::vector<std::vector<std::pair<Verdict, std::string>>>& runs) {
    PackageReport report;
    report.limits.timeLimitSeconds = timeLimit;
    report.tests = {{"001", "gen 1", "", ""}, {"002", "gen 2", "", ""}};
    const char* names[] = {"a", "b", "c"};
    // The outer index picks the solution and the inner one the test. names has three entries, so
    // runs may hold at most three lists.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SolutionResult solution;
        solution.declaration =
            package::parseSubmissions(std::string(names[i]) + ": {permitted: [AC]}", "s.yaml")
                .at(0);
        solution.programFound = true;
        for (const auto& [verdict, message] : runs[i]) {
            // A share of 0.1 is far below half the limit, so the timing rule never adds a line to
            // these reports.
            RunRecord run = record({verdict, 0.1});
            run.message = message;
            solution.runs.push_back(run);
        }
        report.solutions.push_back(solution);
    }
    return report;
}

// Runs are joined only when test, verdict and message all agree: b's WA on test 001 keeps a line
// of its own. The shared line comes first although its test is the later one.
TEST(Conformance, RunsFailingAlikeOnOneTestShareOneLine) {
    PackageReport report = threeSolutions({{{AC, "ok"}, {WA, "WA dearer"}},
                                           {{WA, "WA own"}, {WA, "WA dearer"}},
                                           {{AC, "ok"}, {WA, "WA dearer"}}});
    checkConformance(report);
    EXPECT_EQ(report.mismatches,
              (std::vector<std::string>{
                  "test 002 (gen 2): 3 runs got WA, which none of them permits (a, b, c); "
                  "\"WA dearer\"",
                  "b on test 001 (gen 1): WA at 0.10 of the time limit, not permitted (permitted: "
                  "AC); \"WA own\"",
              }));
    // Sharing a line excuses nobody: each of the three solutions still breaks its declaration.
    for (const SolutionResult& solution : report.solutions) EXPECT_FALSE(solution.matched);
}

TEST(Conformance, FailuresThroughARejectedJuryAnswerAreCountedInIt) {
    struct Row {
        const char* name;
        bool byRule;     // the test set's rule rejects the answer
        bool byChecker;  // the checker does not accept it against itself
        std::vector<std::string> mismatches;
    };
    const Row rows[] = {
        {"by the rule",
         true,
         false,
         {"test 002 (gen 2): the jury answer is dear; so 3 runs on it got FAIL"}},
        {"by the checker", false, true, {"checker rejects 002; so 3 runs on it got FAIL"}},
        // The checker judges the jury's answer by the least price too: its refusal is the
        // rule's break, named once.
        {"by both, named once",
         true,
         true,
         {"test 002 (gen 2): the jury answer is dear; so 3 runs on it got FAIL"}},
        {"by neither: the runs share one line",
         false,
         false,
         {"test 002 (gen 2): 3 runs got FAIL, which none of them permits (a, b, c); \"FAIL "
          "jury\""}},
    };
    for (const Row& row : rows) {
        PackageReport report = threeSolutions({{{AC, "ok"}, {FAIL, "FAIL jury"}},
                                               {{AC, "ok"}, {FAIL, "FAIL jury"}},
                                               {{AC, "ok"}, {FAIL, "FAIL jury"}}});
        // The second field ties the fault to a test, which lets the FAIL runs on 002 be counted in
        // it. The fault added next has an empty one and takes in no runs.
        if (row.byRule)
            report.packageFaults.push_back({"test 002 (gen 2): the jury answer is dear", "002"});
        report.packageFaults.push_back({"a fault of the package", ""});
        report.selfTests.push_back({SelfTestKind::Answer, "001", true, ""});
        if (row.byChecker)
            report.selfTests.push_back({SelfTestKind::Answer, "002", false, "checker rejects 002"});
        checkConformance(report);
        std::vector<std::string> expected = row.mismatches;
        // Package faults keep the order they were added in and precede the self-tests. The general
        // fault is thus second after a break of the rule, but first when only the checker's
        // self-test rejects the answer.
        expected.insert(expected.begin() + (row.byRule ? 1 : 0), "a fault of the package");
        EXPECT_EQ(report.mismatches, expected) << row.name;
        EXPECT_FALSE(report.sound()) << row.name;
        // The package's faults come first and are counted; a run failed through the jury answer
        // is the answer's fault, not its solution's.
        const std::size_t packageLines = row.byRule || row.byChecker ? 2 : 1;
        EXPECT_EQ(packageMismatchCount(report), packageLines) << row.name;
        EXPECT_EQ(solutionMismatchCount(report), expected.size() - packageLines) << row.name;
        const std::vector<std::string> breaks = declarationBreaks(report);
        // With the jury answer rejected, no solution is blamed. Otherwise the single shared
        // mismatch still yields three lines here, one per solution.
        EXPECT_EQ(breaks.size(), packageLines == 2 ? 0u : 3u) << row.name;
    }
}

// In a full run this report would break two rules, as TLE never occurs and no run passes the stop
// limit. WA is permitted, so the per-run rule, which still applies, finds nothing.
TEST(Conformance, SomeTestsOnlyJudgeNoRuleOverAllTests) {
    PackageReport report =
        reportWith("s: {permitted: [AC, WA, TLE], required: [TLE]}", {{AC, 0.1}, {WA, 0.1}});
    report.partial = report.someTestsOnly = true;
    checkConformance(report);
    EXPECT_EQ(report.mismatches, std::vector<std::string>{});
    EXPECT_TRUE(report.solutions[0].matched);
    // asDeclared holds for a partial run, so a caller that needs proof of the whole package must
    // look at partial too, as whyNotProven does before it asks asDeclared.
    EXPECT_TRUE(report.asDeclared());
    EXPECT_FALSE(report.sound()) << "a partial run never calls the package sound";
}

}  // namespace
}  // namespace runner
