// The sample report of the page's tests.
#include "runner/html_report_test_support.h"

#include "runner/conformance.h"

namespace runner::testing {

namespace {

// Builds one run whose figures agree with each other: processor time equals the judged time, wall
// time is a tenth longer, and the stop flag follows from the verdict. Callers that need an odd
// case change the record afterwards.
RunRecord run(Verdict verdict, double seconds, const std::string& message) {
    RunRecord record;
    record.verdict = verdict;
    record.timeSeconds = record.cpuSeconds = seconds;
    record.wallSeconds = seconds * 1.1;
    record.memoryBytes = 3 << 20;
    record.stoppedAtLimit = verdict == Verdict::TimeLimit;
    record.message = message;
    return record;
}

}  // namespace

// Fills in the whole report by hand and leaves the mismatches to checkConformance at the end.
// Tests rely on its counts (4 solutions, 12 tests) and on the order of solutions, so changing
// either means changing them too.
PackageReport sampleReport() {
    PackageReport report;
    report.limits.timeLimitSeconds = 1;
    report.limits.memoryLimitBytes = 256u << 20;
    report.limits.outputLimitBytes = 64u << 20;
    report.startedAt = "2026-12-24T12:00:00Z";
    report.elapsedSeconds = 4.25;
    const std::size_t testCount = 12;
    for (std::size_t i = 0; i < testCount; ++i) {
        std::string id = std::to_string(i + 1);
        // Pads the number to three digits: "1" becomes "001" and "12" becomes "012". A number of
        // four digits would make the unsigned subtraction wrap around, so testCount must stay
        // below 1000.
        id = std::string(3 - id.size(), '0') + id;
        report.tests.push_back({id, "gen fixed " + std::to_string(i + 1) + " 13 1", "", ""});
        TestFacts facts;
        // The last test holds no load of this task's layout.
        facts.loadKnown = i + 1 < testCount;
        facts.load = {static_cast<long long>(i + 1), 13, 1};
        // Integer division raises the price by one every four tests: i = 0 to 3 gives 1, i = 4 to
        // 7 gives 2, i = 8 to 11 gives 3.
        facts.leastPrice = static_cast<long long>(i + 4) / 4;
        facts.coverage = {"n <= 10000, B = 13T: a unique cheapest pair"};
        if (i == 0) facts.coverage.push_back("n = 1");
        report.testFacts.push_back(facts);
    }
    // The first entry is reached by test 001 alone, the second by every test, and "n = 100000" by
    // none, so the page has a gap in coverage to show.
    report.requiredCoverage = {"n = 1", "n <= 10000, B = 13T: a unique cheapest pair",
                               "n = 100000"};
    report.declaredSolutions = 4;
    report.testsInSet = testCount;
    report.selfTests = {{SelfTestKind::Validator, "leading_zero", true, ""},
                        {SelfTestKind::Validator, "no_line_end", true, ""},
                        {SelfTestKind::Checker, "ok_pair", true, ""},
                        {SelfTestKind::Checker, "dear_pair", false,
                         "checker self-test dear_pair: exit code 0, expected 1"},
                        {SelfTestKind::Test, "001", true, ""},
                        {SelfTestKind::Answer, "001", true, ""}};

    // Parses a one-line declaration with the package's own parser and takes its only entry. The
    // result starts without runs; the caller adds them.
    const auto solution = [&](const std::string& declaration, bool found) {
        SolutionResult result;
        result.declaration = package::parseSubmissions(declaration, "submissions.yaml").at(0);
        result.programPath = "build/solutions/" + result.declaration.name;
        result.programFound = found;
        return result;
    };
    // Accepted everywhere, from a millisecond on, but once too slowly for a solution that must be.
    SolutionResult quick = solution("quick: {permitted: [AC]}", true);
    for (std::size_t i = 0; i < testCount; ++i)
        quick.runs.push_back(run(Verdict::Accepted, 0.001 * static_cast<double>(i + 1), "ok"));
    quick.runs.back().timeSeconds = 0.6;  // more than half the limit: a mismatch
    // Every verdict; RTE and the checker's failure are not permitted. Its messages quote a
    // program's bytes.
    SolutionResult wrong =
        solution("wrong: {permitted: [AC, WA, PE, TLE, MLE], required: [WA]}", true);
    // The index wraps around the list of verdicts, so they repeat in order until all 12 tests have
    // a run.
    for (std::size_t i = 0; i < testCount; ++i) {
        const Verdict verdict = allVerdicts[i % allVerdicts.size()];
        wrong.runs.push_back(run(verdict, verdict == Verdict::TimeLimit ? 1.502 : 0.002,
                                 "WA </td><script>alert(1)</script> \"quoted\" & \xff\xfe bytes"));
    }
    // Required to run past the stop limit, which it does; one run was repeated.
    SolutionResult slow = solution("slow: {permitted: [AC, TLE], required: [TLE]}", true);
    for (std::size_t i = 0; i < testCount; ++i) {
        slow.runs.push_back(i < 8 ? run(Verdict::Accepted, 0.3, "ok")
                                  : run(Verdict::TimeLimit, 1.51, ""));
    }
    // The last accepted run gets the middle of its three attempts as its time, 0.95 s, still under
    // the limit of 1 s.
    slow.runs[7].timeSeconds = 0.95;
    slow.runs[7].attemptTimes = {0.93, 0.95, 0.97};
    report.solutions = {quick, wrong, slow, solution("missing: {permitted: [AC]}", false)};
    // Has to come last, since it judges the solutions, runs and limits set above.
    checkConformance(report);
    return report;
}

}  // namespace runner::testing
