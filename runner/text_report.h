// The report a person reads: the self-test line, a matrix of solutions against tests (one mark
// per test, in groups of ten), a line per solution, the mismatches, the timing figures and one
// closing line. With colour on a terminal; plain text (no escape bytes) otherwise.
#pragma once

#include <string>

#include "runner/package_report.h"

namespace runner {

std::string formatTextReport(const PackageReport& report, bool colour);

// The matrix alone: a header of test ranges, then a row per solution.
std::string formatMatrix(const PackageReport& report, bool colour);

}  // namespace runner
