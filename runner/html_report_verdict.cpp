// The page's head: the verdict on the package with every mismatch and note, the limits, how the
// runs were isolated and accounted, when the run started and how long it took.
#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/page_messages.h"
#include "runner/store_messages.h"

namespace runner::report_page {

namespace {

using html::element;
using html::escaped;
using html::fact;

// Picks one of three headlines. Mismatches are counted once here as an int, because both the
// partial and the not-sound wording state the number.
std::string headlineOf(const PackageReport& report) {
    const int mismatches = static_cast<int>(report.mismatches.size());
    // Partial is tested before sound(), so a run of a part gets its own wording whatever sound()
    // returns. It carries both sides of the counts, such as 2 of 16 solutions on 10 of 400 tests.
    if (report.partial) {
        return messages::partialRun(report.solutions.size(), report.declaredSolutions,
                                    report.tests.size(), report.testsInSet, mismatches);
    }
    if (report.sound()) {
        return messages::packageSound(static_cast<int>(report.solutions.size()),
                                      static_cast<int>(report.tests.size()));
    }
    return messages::packageNotSound(mismatches);
}

// "sound", "not sound", or a partial run's part as declared: the colour of the verdict's box.
const char* verdictKind(const ReportDocument& document) {
    // complete() gives a null pointer for a run that was not completed, and such a run is coloured
    // like a failed one. The result goes into a class attribute as it stands, so it must stay a
    // plain class name.
    const PackageReport* report = document.complete();
    if (report == nullptr) return "bad";
    if (report->partial) return report->asDeclared() ? "part" : "bad";
    return report->sound() ? "good" : "bad";
}

// The stop limit is not stored but worked out as the time limit times stopFactor: a limit of 2 s
// and a factor of 1.5 show 3 s.
std::string limitFacts(const PackageReport& report) {
    const ProblemLimits& limits = report.limits;
    return fact(messages::pageTimeLimit(),
                messages::pageTimeLimitValue(
                    html::seconds(limits.timeLimitSeconds), messages::fixed(report.stopFactor, 1),
                    html::seconds(limits.timeLimitSeconds * report.stopFactor))) +
           fact(messages::pageMemoryLimit(),
                html::mebibytes(static_cast<double>(limits.memoryLimitBytes))) +
           fact(messages::pageOutputLimit(),
                html::mebibytes(static_cast<double>(limits.outputLimitBytes))) +
           fact(messages::pageProcesses(), messages::fixed(limits.processes, 0)) +
           fact(messages::pageRepeats(),
                messages::pageRepeatsValue(messages::fixed(repeatBand, 2)));
}

// Both texts come from the one accounting value, through the same functions that word the JSON
// report, so page and JSON agree. Complete and incomplete runs share this.
std::string isolationFacts(isolation::Accounting accounting) {
    return fact(messages::pageIsolation(), isolationText(accounting)) +
           fact(messages::pageAccounting(), accountingText(accounting));
}

// An empty optional means that there is no such run, and the fact then shows the text for none
// instead of being left out.
std::string notable(const PackageReport& report, const std::optional<NotableRun>& run) {
    if (!run) return messages::none();
    return messages::fixed(report.timeShare(run->timeSeconds), 2) + " TL (" + run->solution +
           ", test " + run->test + ")";
}

// The line on reuse appears when at least one solution run or jury run was reused; with both
// counts at 0 it is left out.
std::string timingFacts(const PackageReport& report) {
    return fact(messages::pageStarted(), report.startedAt) +
           fact(messages::pageTook(), messages::fixed(report.elapsedSeconds, 1) + " s") +
           fact(messages::pageSlowestAccepted(), notable(report, report.slowestAccepted)) +
           fact(messages::pageFastestTimeLimit(), notable(report, report.fastestTimeLimit)) +
           (report.reusedRuns() + report.reusedJuryRuns > 0
                ? fact(messages::pageReused(),
                       messages::reusedSummary(report.reusedRuns(), report.runCount(),
                                               report.reusedJuryRuns, report.juryRuns))
                : "");
}

// An empty list leaves no heading and no empty list element behind, so a report with neither
// mismatches nor notes adds nothing to the page.
std::string mismatchesAndNotes(const PackageReport& report) {
    std::string body;
    if (!report.mismatches.empty()) {
        body +=
            element("h2", escaped(messages::pageMismatches())) + "\n<ol class=\"mismatches\">\n";
        for (const std::string& mismatch : report.mismatches)
            body += element("li", escaped(mismatch)) + "\n";
        body += "</ol>\n";
    }
    if (!report.notes.empty()) {
        body += "<ul>\n";
        for (const std::string& note : report.notes)
            body += element("li", escaped(messages::notePrefix() + note)) + "\n";
        body += "</ul>\n";
    }
    return body;
}

}  // namespace

std::string headline(const ReportDocument& document) {
    // std::get throws std::bad_variant_access for the wrong alternative, so the line after this
    // one relies on complete() being null just when the document holds an IncompleteRun.
    if (const PackageReport* report = document.complete()) return headlineOf(*report);
    return messages::pageIncomplete(std::get<IncompleteRun>(document.run).reason);
}

// The list of facts is opened here but closed inside each branch, because the mismatches and notes
// have to follow it while still inside the header. A new branch must close it too.
std::string verdictSection(const ReportDocument& document) {
    std::string body = "<header class=\"verdict " + std::string(verdictKind(document)) +
                       "\" id=\"verdict\">\n" + element("h1", escaped(headline(document))) +
                       "\n<dl class=\"facts\">\n";
    if (const PackageReport* report = document.complete()) {
        body += limitFacts(*report) + isolationFacts(report->accounting) + timingFacts(*report) +
                "</dl>\n" + mismatchesAndNotes(*report);
    } else {
        // An incomplete run carries just its reason, already shown in the headline, and its
        // accounting, so there are no limits or timings to list.
        body += isolationFacts(std::get<IncompleteRun>(document.run).accounting) + "</dl>\n";
    }
    return body + "</header>\n";
}

}  // namespace runner::report_page
