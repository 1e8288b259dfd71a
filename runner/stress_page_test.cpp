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
    // Three spans of a second: 50, 100 and 150 runs per second, on a scale up to 200.
    EXPECT_NE(page.find("<polyline points=\"258.7,130.0 459.3,90.0 660.0,50.0\""),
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

TEST(StressPage, ARunTooShortForARateSaysSo) {
    const std::string page = formatStressPage(sampleRun(), sampleSettings(), {false, {{0.5, 3}}});
    EXPECT_EQ(page.find("<polyline"), std::string::npos);
    EXPECT_NE(page.find("too short"), std::string::npos);
    EXPECT_NE(page.find("<dd>not isolated</dd>"), std::string::npos);
}

TEST(StressPage, TidyFindsNothingToSay) {
    const std::string tidy = "/usr/bin/tidy";
    if (access(tidy.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tidy << " on this machine";
    TemporaryDirectory directory;
    directory.write("stress.html",
                    formatStressPage(sampleRun(), sampleSettings(), {true, {{0, 0}, {1, 50}}}));
    const ChildResult result = runChild(tidy, {"-q", "-e", directory.file("stress.html")}, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output + result.errors, "");
}

}  // namespace
}  // namespace runner
