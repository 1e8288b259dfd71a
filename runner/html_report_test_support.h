// A small hand-made package report for the tests of the page: every verdict, a run its
// declaration does not permit, a message with markup and bytes that are no UTF-8, a solution
// without its program, self-tests that pass and one that fails, tests with and without a load.
#pragma once

#include "runner/json_report.h"

namespace runner::testing {

// The report after the declaration check, so that its mismatches are the runner's own.
PackageReport sampleReport();

}  // namespace runner::testing
