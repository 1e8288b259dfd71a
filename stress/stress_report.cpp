// Formatting the stress report.
#include "stress/stress_report.h"

#include <algorithm>

#include "package/verdict.h"
#include "stress/messages.h"
#include "stress/plan_line.h"

namespace stress {

namespace {

// At least one space follows the text, even when it fills or exceeds the width, so a name never
// runs into the words after it.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string formatStressReport(const StressReport& report, const StressSettings& settings) {
    // The column is 20 wide, or one more than the longest name: haul_new gets 12 spaces, while a
    // name of 25 characters widens the column to 26 for every solution.
    std::size_t width = 20;
    for (const SolutionOutcome& solution : report.solutions)
        width = std::max(width, solution.name.size() + 1);
    std::string text = messages::header(settings.seed, report.solutions.size(),
                                        settings.referenceName, settings.slowLoadLimit) +
                       "\n";
    for (const SolutionOutcome& solution : report.solutions) {
        text += padded(solution.name, width);
        if (!solution.finding) {
            text += messages::notBroken(solution.runs, solution.limitedToSmallLoads,
                                        settings.slowLoadLimit) +
                    "\n";
            continue;
        }
        const Finding& finding = *solution.finding;
        const std::string verdict = package::verdictCode(finding.verdict);
        text += messages::broken(finding.run, verdict, finding.declared) + "\n";
        // The plan line shows the shrunk input, while the shrunkFrom line below names the one
        // first found; both are needed to follow what the shrinking did.
        text += planLine(*settings.inputs, finding.shrunk) + "\n";
        text += "    " + messages::runMessage(finding.message) + "\n";
        text += "    " +
                messages::shrunkFrom(describe(finding.found), finding.shrinkSteps,
                                     finding.shrinkCutByBudget) +
                "\n";
        if (finding.shrinkCutByBudget) text += "    " + messages::shrinkCutByBudget() + "\n";
        if (finding.onlyInBand) text += "    " + messages::onlyInBand() + "\n";
    }
    // A search time of zero gives a rate of 0 instead of a division by zero. The runs are inputs,
    // not runs of single solutions: 10 inputs in 2 seconds make 5 per second.
    const double perSecond =
        report.searchSeconds > 0 ? static_cast<double>(report.runs) / report.searchSeconds : 0;
    text += messages::rate(report.runs, report.searchSeconds, settings.jobs, perSecond) + "; " +
            messages::totalTime(report.totalSeconds, settings.secondsLimit) + "\n";
    return text;
}

}  // namespace stress
