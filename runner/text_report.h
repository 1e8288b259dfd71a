// The report a person reads: the self-test line, a matrix of solutions against tests (one mark
// per test, in groups of ten), a line per solution, the faults of the package, one line per
// solution that breaks its declaration, the timing figures and one closing line. With colour on a
// terminal; plain text (no escape bytes) otherwise.
#pragma once

#include <string>

#include "runner/package_report.h"

namespace runner {

// `verbose`: every mismatch of a solution too, one per run, after the line that sums them up.
std::string formatTextReport(const PackageReport& report, bool colour, bool verbose = false);

// The matrix alone, in bands that fit 100 columns (70 tests a band beside names up to 20
// characters): each band a header of test ranges, then a row per solution.
std::string formatMatrix(const PackageReport& report, bool colour);

// The one line under the matrix that says what each mark means.
std::string matrixLegend(bool colour);

}  // namespace runner
