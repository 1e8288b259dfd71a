// The matrix of solutions by tests: a cell per run, its verdict by letter and colour, the runs
// against their declaration outlined; each row headed by its solution's declaration.
#include <algorithm>
#include <utility>
#include <vector>

#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"
#include "runner/store_messages.h"

namespace runner::report_page {

namespace {

using html::element;
using html::escaped;

std::string joined(const std::set<std::string>& parts, const std::string& separator) {
    std::string result;
    for (const std::string& part : parts) result += (result.empty() ? "" : separator) + part;
    return result;
}

std::string legend(const PackageReport& report) {
    std::string body = "<ul class=\"legend\">\n";
    for (const html::VerdictStyle& verdict : html::verdictStyles()) {
        body += "<li><span class=\"key v-" + std::string(verdict.code) + "\">" + verdict.letter +
                "</span> " + verdict.code + " " + verdict.name + "</li>\n";
    }
    body += "<li><span class=\"key mismatch v-AC\">A</span> " +
            escaped(messages::pageMismatchKey()) + "</li>\n";
    if (report.reusedRuns() > 0) {
        body += "<li><span class=\"key reused v-AC\">A</span> " +
                escaped(messages::pageReusedKey()) + "</li>\n";
    }
    body += "</ul>\n";
    return body;
}

// The declaration under the name, in the row's heading: the matrix needs the width.
std::string rowHeading(const SolutionResult& solution) {
    const SolutionDeclaration& declared = solution.declaration;
    std::string declaration = messages::pagePermitted(joined(codesOf(declared.permitted), ", "));
    if (!declared.required.empty())
        declaration += "; " + messages::pageRequired(joined(codesOf(declared.required), " or "));
    return "<th scope=\"row\">" + escaped(declared.name) + "<br><span class=\"declared\">" +
           escaped(declaration) + "</span><br><strong class=\"declared " +
           (solution.matched ? "as-declared" : "not-as-declared") + "\">" +
           escaped(solution.matched ? messages::asDeclared() : messages::notAsDeclared()) +
           "</strong></th>";
}

// The message most runs on a test share (the first solution's among equals): the column's
// heading names it once, and the cells that share it leave it out. Most runs of a test are the
// accepted ones, whose message is the checker's word on the same answer.
std::vector<std::string> usualMessages(const PackageReport& report) {
    std::vector<std::string> usual(report.tests.size());
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        std::vector<std::pair<std::string, int>> counts;
        for (const SolutionResult& solution : report.solutions) {
            if (i >= report.shownRuns(solution)) continue;
            const std::string& message = solution.runs[i].message;
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& count) { return count.first == message; });
            if (found == counts.end()) {
                counts.push_back({message, 1});
            } else {
                ++found->second;
            }
        }
        int most = 0;
        for (const auto& [message, count] : counts) {
            if (count > most) {
                most = count;
                usual[i] = message;
            }
        }
    }
    return usual;
}

// A cell as small as it can be: 16 solutions on 400 tests are 6400 cells. Its classes say the
// verdict, a mismatch, a reused run and the first of a group of ten; its title what the column's
// heading does not.
std::string runCell(const PackageReport& report, const SolutionResult& solution, std::size_t i,
                    const std::string& usualMessage) {
    const RunRecord& run = solution.runs[i];
    const std::string verdict = verdictCode(run.verdict);
    const bool mismatch = runMismatches(report, solution.declaration, run);
    std::string title = messages::pageRunCell(verdict, html::seconds(run.timeSeconds),
                                              html::mebibytes(static_cast<double>(run.memoryBytes)));
    if (run.message != usualMessage)
        title += "\n" + (run.message.empty() ? messages::pageNoMessage() : run.message);
    const std::string attempts = attemptsLine(run);
    if (!attempts.empty()) title += "\n" + attempts;
    if (mismatch) title += "\n" + messages::pageNotAsDeclared();
    if (run.reused) title += "\n" + messages::pageReusedRun();
    return "<td class=\"run v-" + escaped(verdict) + (mismatch ? " mismatch" : "") +
           (run.reused ? " reused" : "") + (i % 10 == 0 ? " group" : "") + "\" title=\"" +
           escaped(title) + "\">" + html::verdictStyle(verdict).letter;  // the next cell ends it
}

}  // namespace

std::string matrixSection(const PackageReport& report) {
    std::string body = element("h2", escaped(messages::pageMatrix()), "id=\"matrix\"") + "\n" +
                       element("p", escaped(messages::pageMatrixHelp())) + "\n" + legend(report);
    body += "<div class=\"scroll\">\n<table class=\"matrix\">\n<thead><tr><th scope=\"col\">" +
            escaped(messages::pageSolution()) + "</th>";
    const std::vector<std::string> usual = usualMessages(report);
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        const TestCase& test = report.tests[i];
        body += std::string("<th scope=\"col\" class=\"test") + (i % 10 == 0 ? " group" : "") +
                "\" data-test=\"" + escaped(test.id) + "\" title=\"" +
                escaped(messages::pageTestColumn(test.id, test.planLine, usual[i])) + "\"><span>" +
                escaped(test.id) + "</span></th>";
    }
    body += "</tr></thead>\n<tbody>\n";
    for (const SolutionResult& solution : report.solutions) {
        body += "<tr class=\"solution\" data-solution=\"" + escaped(solution.declaration.name) +
                "\">" + rowHeading(solution);
        if (!solution.programFound) {
            body += "<td colspan=\"" +
                    std::to_string(std::max<std::size_t>(report.tests.size(), 1)) + "\">" +
                    escaped(messages::pageNoProgram(solution.programPath)) + "</td>";
        }
        for (std::size_t i = 0; i < report.shownRuns(solution); ++i)
            body += runCell(report, solution, i, usual[i]);
        body += "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

}  // namespace runner::report_page
