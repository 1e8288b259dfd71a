// The page a jury looks at, report.html: one self-contained HTML file (inline CSS and SVG, no
// script, nothing fetched) drawn from the report's document, the same value report.json is
// written from, so the two always agree. From the top: the verdict on the package with every
// mismatch, the limits, the isolation and accounting, when it ran and how long it took; the
// matrix of solutions by tests; per solution its CPU time per test against the time limit; the
// test set with each test's load, prices, the structures of the answer it reaches and the
// solutions it catches; the coverage the test set must reach; the self-tests; the exports.
//
// Each section is a view of the document of its own (html_report_sections.h); the pieces every
// page of the runner shares are in html_page.h.
#pragma once

#include <string>

#include "runner/package_report.h"

namespace runner {

std::string formatHtmlReport(const ReportDocument& report);

}  // namespace runner
