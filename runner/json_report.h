// The report as JSON, for tools: whether it is complete, how the runs were isolated, the limits,
// every self-test, every solution with its declaration and every run's verdict, time, memory and
// message, the mismatches and the verdict on the package.
#pragma once

#include <string>

#include "runner/package_report.h"

namespace runner {

std::string formatJsonReport(const PackageReport& report);

// The report of a run that did not reach its end (interrupted, or stopped by a fault in the
// package): it says so and why, and never that the package is sound.
std::string formatIncompleteJsonReport(const std::string& reason, isolation::Accounting accounting);

}  // namespace runner
