// The declaration check: compares every run and self-test with what the package declares and
// fills the report's mismatches and timing figures. Rules:
//  - every fault of the package found before the runs (sources, the test set's rules, sums);
//  - every run's verdict is one of the solution's permitted verdicts;
//  - each required verdict occurs on at least one test;
//  - a solution that must be accepted everywhere takes at most half the time limit on each test;
//  - a solution required to exceed the time limit runs on past the stop limit (1.5 times the
//    time limit) on at least one test;
//  - every self-test passed and every declared program exists.
// A partial run over some tests judges neither of the rules over all tests (required verdicts,
// running past the stop limit). Mismatches with one cause are reported once with their count:
// the checker failures on a test whose jury answer is rejected are counted in that rejection,
// and runs on one test that fail the same way (verdict and message) share one line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runner/package_report.h"

namespace runner {

void checkConformance(PackageReport& report);

// How many of the report's mismatches are about the package rather than one solution (its files,
// the test set's rules, the self-tests): they come first.
std::size_t packageMismatchCount(const PackageReport& report);

// How many mismatches the declaration check lists of the solutions (their runs, programs and
// builds), right after the package's: the mismatches added after the check (the export's) follow.
std::size_t solutionMismatchCount(const PackageReport& report);

// One line per solution that breaks its declaration, in the order declared: what it got that its
// declaration does not allow, on how many tests and the first of them, and what to declare or fix.
// The per-run mismatches stay the detail behind each line.
std::vector<std::string> declarationBreaks(const PackageReport& report);

}  // namespace runner
