// The stress page from a hand-made stress run: the rate drawn from the samples, each breaking
// input with every step of its shrinking, a program's bytes kept as text, and tidy finding
// nothing to say.
#include "runner/stress_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "task/haul_rules.h"
#include "testing/child_process.h"

namespace runner {
namespace {

// Feeds a hand-made report through formatStressPage and looks for exact fragments of the page, so
// no solution has to run. The sample holds one solution that was not broken and one with a
// finding, whose shrunk input must equal the last step of its path. The finding's message carries
// markup and a byte that is not valid UTF-8, to test both kinds of escaping. Each test passes its
// own rate samples, which decide whether a plot is drawn.
stress::StressReport sampleRun() {
    stress::StressReport report;
    report.runs = 300;
    report.solutionRuns = 540;
    report.searchSeconds = 3;
    stress::SolutionOutcome quiet;
    quiet.name = "haul_scan_capped";
    quiet.runs = 300;
    stress::SolutionOutcome broken;
    broken.name = "haul_greedy";
    broken.runs = 36;
    stress::Finding finding;
    finding.run = 36;
    finding.found = {96, 30, 7};
    finding.shrinkPath = {{48, 30, 7}, {6, 30, 7}, {6, 3, 2}};
    finding.shrunk = finding.shrinkPath.back();
    finding.shrinkSteps = 3;
    finding.verdict = package::Verdict::WrongAnswer;
    finding.message = "WA <b>bold</b> \xff";
    finding.declared = true;
    broken.finding = finding;
    report.solutions = {quiet, broken};
    return report;
}

stress::StressSettings sampleSettings() {
    stress::StressSettings settings;
    settings.inputs = task::haulRules().stressInputs();
    settings.judge.timeLimitSeconds = 1;
    settings.referenceName = "haul_scan";
    settings.jobs = 4;
    return settings;
}

TEST(StressPage, ShowsTheRateAndEveryStepOfTheShrinking) {
    const std::string page = formatStressPage(sampleRun(), sampleSettings(),
                                              {true, {{0, 0}, {1, 50}, {2, 150}, {3, 300}}});
    // Three spans of a second: 50, 100 and 150 runs per second, each flat over its second, on a
    // scale up to 150.
    EXPECT_NE(page.find("<polyline points=\"50.0,123.3 162.7,123.3 162.7,66.7 275.3,66.7 "
                        "275.3,10.0 388.0,10.0\""),
              std::string::npos)
        << page;
    EXPECT_NE(
        page.find(
            "<tbody>\n"
            "<tr class=\"step\"><td>found (run 36)</td><td>96</td><td>30</td><td>7</td></tr>\n"
            "<tr class=\"step\"><td>1</td><td>48</td><td>30</td><td>7</td></tr>\n"
            "<tr class=\"step\"><td>2</td><td>6</td><td>30</td><td>7</td></tr>\n"
            "<tr class=\"step\"><td>3</td><td>6</td><td>3</td><td>2</td></tr>\n"
            "</tbody>"),
        std::string::npos);
    EXPECT_NE(page.find("<code>gen fixed 6 3 2</code>"), std::string::npos);
    EXPECT_NE(page.find("<code>WA &lt;b&gt;bold&lt;/b&gt; \\xff</code>"), std::string::npos);
    EXPECT_NE(page.find("not broken in 300 runs"), std::string::npos);
    EXPECT_NE(page.find("<header class=\"verdict good\">"), std::string::npos);
}

// Runs of any length: the time axis has labels of its own from 0 to past the run's end, and the
// line starts at the left edge, where the search did.
TEST(StressPage, ThePlotFitsRunsOfAnyLength) {
    const struct {
        double seconds;
        std::vector<std::string> ticks;
    } rows[] = {
        {0.04, {"0.00 s", "0.01 s", "0.02 s", "0.03 s", "0.04 s"}},
        {0.3, {"0.0 s", "0.1 s", "0.2 s", "0.3 s"}},
        {20, {"0 s", "5 s", "10 s", "15 s", "20 s"}},
        {21, {"0 s", "10 s", "20 s", "30 s"}},
    };
    for (const auto& row : rows) {
        // A sample every tenth of a second (or at the end), as the stress command takes them.
        std::vector<StressRateSample> samples{{0, 0}};
        for (double at = 0.1; at < row.seconds; at += 0.1)
            samples.push_back({at, samples.back().runs + 7});
        samples.push_back({row.seconds, samples.back().runs + 3});
        const std::string page = formatStressPage(sampleRun(), sampleSettings(), {true, samples});
        std::vector<std::string> ticks;  // the texts that end in " s"
        for (std::size_t end = page.find(" s</text>"); end != std::string::npos;
             end = page.find(" s</text>", end + 1)) {
            const std::size_t start = page.rfind('>', end) + 1;
            ticks.push_back(page.substr(start, end + 2 - start));
        }
        EXPECT_EQ(ticks, row.ticks) << row.seconds << " s";
        EXPECT_NE(page.find("<polyline points=\"50.0,"), std::string::npos) << row.seconds << " s";
    }
}

TEST(StressPage, ARunTooShortForARateSaysSo) {
    // One sample has no neighbour to measure a span against, so the plot gives way to a sentence.
    // The same page covers the run without isolation.
    const std::string page = formatStressPage(sampleRun(), sampleSettings(), {false, {{0.5, 3}}});
    EXPECT_EQ(page.find("<polyline"), std::string::npos);
    EXPECT_NE(page.find("too short"), std::string::npos);
    EXPECT_NE(page.find("<dd>not isolated</dd>"), std::string::npos);
}

TEST(StressPage, TidyFindsNothingToSay) {
    const std::string tidy = "/usr/bin/tidy";
    // Tidy is optional on a machine, so its absence skips the test and does not fail it.
    if (access(tidy.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tidy << " on this machine";
    TemporaryDirectory directory;
    directory.write("stress.html",
                    formatStressPage(sampleRun(), sampleSettings(), {true, {{0, 0}, {1, 50}}}));
    const ChildResult result = runChild(tidy, {"-q", "-e", directory.file("stress.html")}, "");
    // Tidy exits with 0 only when it has neither warnings nor errors.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output + result.errors, "");
}

}  // namespace
}  // namespace runner
