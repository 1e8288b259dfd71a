// The test set: each test's plan line, load, prices, the structures of the answer it reaches and
// the wrong solutions it catches; then the coverage the test set must reach, and by which tests.
#include <map>
#include <vector>

#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner::report_page {

namespace {

using html::element;
using html::escaped;

// Which wrong solutions each test catches: a run of a solution that need not be accepted
// everywhere, with a verdict other than AC. One list per test run, in the order of the tests.
std::vector<std::vector<std::string>> catchesOfTests(const PackageReport& report) {
    std::vector<std::vector<std::string>> catches(report.tests.size());
    for (const SolutionResult& solution : report.solutions) {
        if (solution.declaration.mustBeAccepted()) continue;
        for (std::size_t i = 0; i < report.shownRuns(solution); ++i) {
            const Verdict verdict = solution.runs[i].verdict;
            if (verdict != Verdict::Accepted) {
                catches[i].push_back(solution.declaration.name + " (" + verdictCode(verdict) + ")");
            }
        }
    }
    return catches;
}

std::string testRow(const PackageReport& report, std::size_t i,
                    const std::vector<std::string>& catches) {
    const TestCase& test = report.tests[i];
    std::string row = "<tr id=\"test-" + escaped(test.id) + "\">" +
                      element("th", escaped(test.id), "scope=\"row\"") +
                      element("td", escaped(test.planLine), "class=\"mono\"");
    const TestFacts* facts = report.factsOf(i);
    if (facts != nullptr) {
        for (long long value : {facts->load.n, facts->load.b, facts->load.t, facts->leastPrice})
            row += element("td", messages::fixed(static_cast<double>(value), 0));
    } else {
        row += "<td colspan=\"4\">" + escaped(messages::pageLoadUnknown()) + "</td>";
    }
    std::string coverage;
    if (facts != nullptr) {
        // One line each: a list's markup would be a tenth of the table.
        for (const std::string& cell : facts->coverage)
            coverage += (coverage.empty() ? "" : "<br>") + escaped(cell);
    }
    row += element("td", coverage);
    std::string caught;
    for (const std::string& name : catches)
        caught +=
            (caught.empty() ? "" : "<br>") + element("span", escaped(name), "class=\"caught\"");
    return row + element("td", caught) + "</tr>\n";
}

}  // namespace

std::string testsSection(const PackageReport& report) {
    const std::vector<std::vector<std::string>> catches = catchesOfTests(report);
    std::string body = element("h2", escaped(messages::pageTests()), "id=\"tests\"") + "\n" +
                       element("p", escaped(messages::pageTestsHelp())) + "\n";
    body += "<div class=\"scroll\">\n<table class=\"tests\">\n<thead><tr>";
    for (const std::string& heading : messages::pageTestColumns())
        body += element("th", escaped(heading), "scope=\"col\"");
    body += "</tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < report.tests.size(); ++i) body += testRow(report, i, catches[i]);
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

std::string coverageSection(const PackageReport& report) {
    const std::vector<std::string>& required = report.requiredCoverage;
    std::string body = element("h2", escaped(messages::pageCoverage()), "id=\"coverage\"") + "\n";
    if (required.empty())
        return body + element("p", escaped(messages::pageCoverageNotChecked())) + "\n";
    std::map<std::string, std::vector<std::string>> reachedBy;
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        if (const TestFacts* facts = report.factsOf(i)) {
            for (const std::string& cell : facts->coverage)
                reachedBy[cell].push_back(report.tests[i].id);
        }
    }
    std::size_t reached = 0;
    for (const std::string& cell : required) reached += reachedBy.count(cell);
    body += element("p", escaped(messages::pageCoverageSummary(reached, required.size()))) + "\n";
    body += "<div class=\"scroll\">\n<table class=\"coverage\">\n<thead><tr>" +
            element("th", escaped(messages::pageCoverageCell()), "scope=\"col\"") +
            element("th", escaped(messages::pageCoverageTests()), "scope=\"col\"") +
            "</tr></thead>\n<tbody>\n";
    for (const std::string& cell : required) {
        auto found = reachedBy.find(cell);
        std::string tests;
        if (found == reachedBy.end()) {
            tests = "<strong>" + escaped(messages::pageNoTestReaches()) + "</strong>";
        } else {
            // Plain names: a link each would be most of the table's weight (3000 of them).
            for (const std::string& id : found->second)
                tests += (tests.empty() ? "" : " ") + escaped(id);
        }
        body += "<tr>" + element("td", escaped(cell)) + element("td", tests) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

}  // namespace runner::report_page
