// The declaration check: compares every run and self-test with what the package declares and
// fills the report's mismatches and timing figures. Rules:
//  - every run's verdict is one of the solution's permitted verdicts;
//  - each required verdict occurs on at least one test;
//  - a solution that must be accepted everywhere takes at most half the time limit on each test;
//  - a solution required to exceed the time limit runs on past the stop limit (1.5 times the
//    time limit) on at least one test;
//  - every self-test passed and every declared program exists.
#pragma once

#include "runner/package_report.h"

namespace runner {

void checkConformance(PackageReport& report);

}  // namespace runner
