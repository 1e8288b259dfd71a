// The sections of the report page, each a view of the report's document, and what several of
// them draw alike: a run's summary and whether it breaks its declaration by itself.
#pragma once

#include <set>
#include <string>

#include "runner/package_report.h"

namespace runner::report_page {

// The page's title and first heading: the verdict on the package, or why there is none.
std::string headline(const ReportDocument& report);

// The verdict with every mismatch and note, the limits and how the runs were isolated.
std::string verdictSection(const ReportDocument& report);
// The sections of a run that reached its end, in the order of the page.
std::string matrixSection(const PackageReport& report);
std::string timesSection(const PackageReport& report);
std::string testsSection(const PackageReport& report);
std::string coverageSection(const PackageReport& report);
std::string selfTestsSection(const PackageReport& report);
std::string exportsSection(const PackageReport& report);

// The verdicts' codes in the order of their spelling, as the page lists a declaration.
std::set<std::string> codesOf(const std::set<Verdict>& verdicts);

// A run breaks its solution's declaration by itself: its verdict is not permitted, or an
// accepted run of a solution that must be accepted takes more than half the time limit.
bool runMismatches(const PackageReport& report, const SolutionDeclaration& declaration,
                   const RunRecord& run);

// A run's title: its test and plan line, verdict, time, memory and message, and its attempts
// when it was repeated. `test` is the run's place among the tests run.
std::string runSummary(const PackageReport& report, std::size_t test, const RunRecord& run);
// The attempts of a run repeated near a limit; empty for a run made once.
std::string attemptsLine(const RunRecord& run);

}  // namespace runner::report_page
