// The report as JSON, for tools: the limits, every self-test, every solution with its
// declaration and every run's verdict, time, memory and message, the mismatches and the verdict
// on the package.
#pragma once

#include <string>

#include "runner/package_report.h"

namespace runner {

std::string formatJsonReport(const PackageReport& report);

}  // namespace runner
