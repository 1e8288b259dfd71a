// The report page's frame: its stylesheet, the sections in their order with a way to each, and
// what several sections draw alike.
#include "runner/html_report.h"

#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner {

namespace report_page {

std::set<std::string> codesOf(const std::set<Verdict>& verdicts) {
    std::set<std::string> codes;
    for (Verdict verdict : verdicts) codes.insert(verdictCode(verdict));
    return codes;
}

bool runMismatches(const PackageReport& report, const SolutionDeclaration& declaration,
                   const RunRecord& run) {
    if (declaration.permitted.count(run.verdict) == 0) return true;
    return declaration.mustBeAccepted() && report.timeShare(run.timeSeconds) > 0.5;
}

std::string runSummary(const PackageReport& report, std::size_t test, const RunRecord& run) {
    const double timeLimit = report.limits.timeLimitSeconds;
    std::string summary = messages::pageRunSummary(
        report.tests[test].id, report.tests[test].planLine, verdictCode(run.verdict),
        html::seconds(run.timeSeconds), messages::share(run.timeSeconds, timeLimit),
        html::mebibytes(static_cast<double>(run.memoryBytes)), run.message);
    const std::string attempts = attemptsLine(run);
    if (!attempts.empty()) summary += "\n" + attempts;
    return summary;
}

std::string attemptsLine(const RunRecord& run) {
    if (run.attemptTimes.size() <= 1) return "";
    std::string times;
    for (double time : run.attemptTimes) times += (times.empty() ? "" : ", ") + html::seconds(time);
    return run.attemptsDisagree ? messages::pageAttemptsDisagree(times)
                                : messages::pageAttempts(times);
}

}  // namespace report_page

namespace {

const char* const reportStyle =
    "table.matrix td.run{font-family:monospace;font-weight:bold;font-size:.7rem;"
    "text-align:center;vertical-align:middle;padding:0;min-width:.6rem;border-color:#FFFFFF}"
    "table.matrix th{line-height:1.2}"
    // The solutions' names stay in sight while a narrow screen scrolls the matrix.
    "table.matrix th[scope=row],table.matrix thead th:first-child{position:sticky;left:0;"
    "background:#FFFFFF;z-index:1}"
    "table.matrix .group{border-left:2px solid #000000}"
    "table.matrix .declared{font-size:.75rem;font-weight:normal;white-space:nowrap}"
    "table.matrix strong.declared{font-weight:bold}"
    "table.matrix th.test{padding:0;font-size:.55rem;font-weight:normal;line-height:1}"
    "table.matrix th.test span{writing-mode:vertical-rl}"
    ".mismatch{outline:2px solid #000000;outline-offset:-2px;text-decoration:underline}"
    // A run taken from the result store: its letter slanted, its title says so.
    ".reused{font-style:italic}"
    ".not-as-declared{color:#A03C00}"
    ".caught{white-space:nowrap}"
    "figure{margin:.5rem 0}figcaption{font-size:.875rem}"
    // A long list of mismatches scrolls on a screen, so that the matrix stays in sight; on paper
    // it is printed whole.
    "ol.mismatches{max-height:24rem;overflow-y:auto;border:1px solid #999;background:#FFFFFF;"
    "margin:0;padding:.5rem .5rem .5rem 2.5rem}"
    "@media print{ol.mismatches{max-height:none;overflow:visible}}"
    ".plots{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,34rem),1fr));"
    "gap:0 1rem}";

}  // namespace

std::string formatHtmlReport(const ReportDocument& document) {
    using html::element;
    using html::escaped;
    std::string body = report_page::verdictSection(document);
    if (const PackageReport* report = document.complete()) {
        body += "<nav><ul>";
        for (const auto& [anchor, label] : messages::pageSections())
            body += element("li", element("a", escaped(label), "href=\"#" + anchor + "\""));
        body += "</ul></nav>\n";
        body += report_page::matrixSection(*report) + report_page::timesSection(*report) +
                report_page::testsSection(*report) + report_page::coverageSection(*report) +
                report_page::selfTestsSection(*report) + report_page::exportsSection(*report);
    }
    return html::document(report_page::headline(document), body, reportStyle);
}

}  // namespace runner
