// The report as JSON, for tools: whether it is complete, how the runs were isolated, the limits,
// every self-test, every solution with its declaration and every run's verdict, time, memory and
// message, the mismatches, the verdict on the package and, once exported, the exports. Written
// from the report's document (package_report.h), the value the page is drawn from too, and read
// back into it strictly.
#pragma once

#include <optional>
#include <string>

#include "runner/package_report.h"

namespace runner {

// The document of a run that reached its end.
ReportDocument jsonReport(const PackageReport& report);
std::string formatJsonReport(const PackageReport& report);

// The document of a run that did not reach its end (interrupted, or stopped by a fault in the
// package): it says so and why, and never that the package is sound.
ReportDocument incompleteJsonReport(const std::string& reason, isolation::Accounting accounting);
std::string formatIncompleteJsonReport(const std::string& reason, isolation::Accounting accounting);

// The document as report.json's text, its keys in a fixed order. Messages quote what programs
// wrote, which need not be UTF-8: a byte that is not is replaced.
std::string formatJsonDocument(const ReportDocument& document);

// The words report.json and the page give a run's isolation and accounting.
const char* isolationText(isolation::Accounting accounting);
const char* accountingText(isolation::Accounting accounting);

// report.json's text read back into its document: every key the writer writes must be there with
// its type, and no other. What the writer wrote is written again byte for byte.
struct ReadReport {
    std::optional<ReportDocument> document;
    std::string error;  // when there is no document: "solutions[2].runs[0].timeSeconds: missing"
};
ReadReport readJsonReport(const std::string& text);

}  // namespace runner
