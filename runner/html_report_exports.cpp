// The exports `runner export` wrote from this report, or why there are none yet.
#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner::report_page {

using html::element;
using html::escaped;

// Writes the heading first, whichever way the section goes on, so the page has its "exports" id
// even with no table to show.
std::string exportsSection(const PackageReport& report) {
    std::string body = element("h2", escaped(messages::pageExports()), "id=\"exports\"") + "\n";
    // An unset list and an empty one are treated alike, and the order of the two checks keeps an
    // unset one from being dereferenced. The sentence shown then depends on whether the report is
    // sound.
    if (!report.exports || report.exports->empty()) {
        return body +
               element("p", escaped(report.sound() ? messages::pageNotExportedYet()
                                                   : messages::pageNotExported())) +
               "\n";
    }
    body += "<div class=\"scroll\">\n<table class=\"exports\">\n<thead><tr>";
    for (const std::string& heading : messages::pageExportColumns())
        body += element("th", escaped(heading), "scope=\"col\"");
    body += "</tr></thead>\n<tbody>\n";
    // Rows keep the order of the list. Counts are written without decimals, so 51234 bytes appear
    // as 51234.
    for (const ExportEntry& exported : *report.exports) {
        body += "<tr>" + element("td", escaped(exported.format)) +
                element("td", escaped(exported.directory), "class=\"mono\"") +
                element("td", escaped(exported.zip), "class=\"mono\"") +
                element("td", messages::fixed(static_cast<double>(exported.files), 0)) +
                element("td", messages::fixed(static_cast<double>(exported.zipBytes), 0)) +
                "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

}  // namespace runner::report_page
