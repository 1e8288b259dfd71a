// The self-tests by kind: how many passed, each failure with its message, the names of those
// that passed.
#include <utility>
#include <vector>

#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner::report_page {

using html::element;
using html::escaped;

// Goes through the results once for each kind, so the headings follow the order of the kinds in
// the messages and not that of the results. A result whose kind has no entry there is not drawn.
std::string selfTestsSection(const PackageReport& report) {
    std::string body =
        element("h2", escaped(messages::pageSelfTests()), "id=\"self-tests\"") + "\n";
    for (const auto& [kind, heading] : messages::pageSelfTestKinds()) {
        // Both lists start empty for each kind and keep the report's order.
        std::vector<std::string> passed;
        std::vector<std::pair<std::string, std::string>> failed;
        for (const SelfTestResult& selfTest : report.selfTests) {
            if (selfTestKindName(selfTest.kind) != kind) continue;
            if (selfTest.passed) {
                passed.push_back(selfTest.name);
            } else {
                failed.push_back({selfTest.name, selfTest.message});
            }
        }
        // The total is counted from this kind alone: 3 passed and 1 failed give 3 and 4. A kind
        // without results still gets its heading, with 0 and 0.
        body += element("h3", escaped(messages::pageSelfTestCount(heading, passed.size(),
                                                                  passed.size() + failed.size())));
        body += "\n";
        if (!failed.empty()) {
            body += "<ul class=\"failed\">\n";
            // Name and message are escaped before they are put into the markup, which has to stay
            // markup.
            for (const auto& [name, message] : failed)
                body +=
                    element("li", "<strong>" + escaped(name) + "</strong>: " + escaped(message)) +
                    "\n";
            body += "</ul>\n";
        }
        if (!passed.empty()) {
            std::string names;
            for (const std::string& name : passed)
                names += (names.empty() ? "" : ", ") + escaped(name);
            body += element("p", escaped(messages::pagePassed()) + " " + names, "class=\"mono\"") +
                    "\n";
        }
    }
    return body;
}

}  // namespace runner::report_page
