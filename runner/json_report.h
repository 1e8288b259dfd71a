// The report as JSON, for tools: whether it is complete, how the runs were isolated, the limits,
// every self-test, every solution with its declaration and every run's verdict, time, memory and
// message, the mismatches and the verdict on the package.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runner/package_report.h"

namespace runner {

// The report's document: what report.json holds and what the HTML page is drawn from, so that
// the two always agree. Keys keep their order.
using ReportDocument = nlohmann::ordered_json;

ReportDocument jsonReport(const PackageReport& report);
std::string formatJsonReport(const PackageReport& report);

// The report of a run that did not reach its end (interrupted, or stopped by a fault in the
// package): it says so and why, and never that the package is sound.
ReportDocument incompleteJsonReport(const std::string& reason, isolation::Accounting accounting);
std::string formatIncompleteJsonReport(const std::string& reason, isolation::Accounting accounting);

// The document as report.json's text. Messages quote what programs wrote, which need not be
// UTF-8: a byte that is not is replaced.
std::string formatJsonDocument(const ReportDocument& document);

}  // namespace runner
