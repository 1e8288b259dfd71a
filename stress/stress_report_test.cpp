// The report's lines for a broken solution: the plan line, the checker's message, how it was
// shrunk, and the notes on a shrinking cut short by the budget and on a failure only in the
// band; the last line's time against the budget.
#include "stress/stress_report.h"

#include <gtest/gtest.h>

#include "task/haul_stress_inputs.h"

namespace stress {
namespace {

// Compares the whole report as one string, so a change in wording, spacing or line order shows up
// here and the expected text has to change with it.
TEST(StressReport, NamesACutShrinkingAndAFailureOnlyInTheBand) {
    struct Row {
        const char* name;
        int steps;
        bool cut;
        bool onlyInBand;
        std::string lines;  // after the plan line and the message
    };
    const std::string cutLine =
        "    the time budget ended the shrinking: the line above is the best input so far (a "
        "larger --seconds shrinks further)\n";
    const std::string bandLine =
        "    fails alike only at loads between 10000 and 90000, where no test may stand (the "
        "exhaustive searches' verdicts there depend on the machine): keeping it as a test needs "
        "those verdicts declared open for that test, which submissions.yaml cannot state yet, so "
        "--add does not add it\n";
    // The step count and the two flags are set by hand, without any shrinking. Zero steps has two
    // wordings: one for a budget that ran out before a step, one for a search that found nothing
    // smaller.
    const Row rows[] = {
        {"shrunk to its end", 3, false, false, "    shrunk from 50001 7 3 in 3 steps\n"},
        {"cut before a step", 0, true, false,
         "    found as it is, not shrunk within the budget\n" + cutLine},
        {"cut after steps", 2, true, false, "    shrunk from 50001 7 3 in 2 steps\n" + cutLine},
        {"only in the band", 0, false, true,
         "    found as it is, no smaller input fails alike\n" + bandLine},
    };
    for (const Row& row : rows) {
        // The seed 1 and the load limit 3000 in the expected header are not set below, so they
        // rest on the defaults of StressSettings.
        StressSettings settings;
        settings.inputs = &task::haulStressInputs();
        settings.referenceName = "haul_scan";
        settings.secondsLimit = 30;
        settings.jobs = 2;
        StressReport report;
        report.runs = 10;
        report.searchSeconds = 2;
        report.totalSeconds = 29.5;
        SolutionOutcome outcome;
        outcome.name = "haul_new";
        Finding finding;
        // Already counted from one, as searchInputs stores it, and printed unchanged.
        finding.run = 7;
        finding.found = {50001, 7, 3};
        // Differs from the found input in every row, even those with no steps, which shows that
        // the plan line is taken from the shrunk input and the "shrunk from" line from the found
        // one.
        finding.shrunk = {20001, 7, 3};
        finding.verdict = package::Verdict::WrongAnswer;
        finding.message = "WA wrong";
        finding.declared = true;
        finding.shrinkSteps = row.steps;
        finding.shrinkCutByBudget = row.cut;
        finding.onlyInBand = row.onlyInBand;
        outcome.finding = finding;
        report.solutions.push_back(outcome);
        // The name has 8 characters and is padded to the least width of 20. The rate is 10 runs
        // over 2 seconds, and the total of 29.5 s stands beside the limit of 30.
        EXPECT_EQ(formatStressReport(report, settings),
                  "stress: seed 1, 1 solution, answers by haul_scan, loads up to 3000 for the "
                  "solutions permitted TLE\n"
                  "haul_new            WA in run 7, as declared\n"
                  "gen fixed 20001 7 3\n"
                  "    WA wrong\n" +
                      row.lines +
                      "10 runs in 2.0 s with 2 jobs: 5 runs per second; 29.5 s with the "
                      "shrinking (--seconds 30.0)\n")
            << row.name;
    }
}

}  // namespace
}  // namespace stress
