// The package run: loads the declarations and the test set, runs the validator and checker
// self-tests, validates every test, runs every declared solution on every test (in parallel),
// repeats the runs near a limit one at a time, and checks the result against the declarations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "isolation/sandbox.h"
#include "package/package_layout.h"
#include "runner/package_report.h"

namespace runner {

struct PackageConfiguration {
    // Every file the run reads and where it works; the sources, the sums and the plan may be
    // empty (not matched, not compared).
    package::PackageLayout layout;
    // The task rules that judge the test set (task/registry.h): empty, the ones problem.yaml
    // names; "none", those of no task.
    std::string taskRules;
    // A partial run: only these solutions (by name) and these tests (inclusive ranges of test
    // numbers); empty: all of them.
    std::vector<std::string> solutionNames;
    struct TestRange {
        long first = 0, last = 0;
        std::string text;  // as given, for a message
    };
    std::vector<TestRange> testRanges;
    int jobs = 1;
    int repeats = 3;              // attempts of a run near a limit; the median counts
    double wallLimitSeconds = 0;  // 0: twice the stop limit
    const isolation::Sandbox* sandbox = nullptr;  // where every run is made (the command's)
    // The result store's directory (results/result_store.h); empty: none, everything judged.
    std::string resultStore;
    bool fresh = false;  // judge everything, taking nothing from the store (still kept in it)
};

// Reports the phase the run is in and, where it counts runs, how many are done out of all.
using ProgressCallback =
    std::function<void(const std::string& phase, std::size_t done, std::size_t total)>;

// Throws DeclarationError, TestSetError or std::runtime_error when the package cannot be run at
// all (a declaration unreadable, a jury program missing); anything that only fails the package
// becomes a mismatch of the report.
PackageReport runPackage(const PackageConfiguration& configuration,
                         const ProgressCallback& progress);

}  // namespace runner
