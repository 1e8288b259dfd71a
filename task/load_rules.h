// The rules a test set keeps about its loads, computed from the loads alone: which structures
// of the answer and which bounds the tests reach, and which loads no test may hold. Used by the
// test set's own tests and by the runner, so that both judge a test set by the same rules.
#pragma once

#include <string>
#include <vector>

namespace load_rules {

struct Load {
    long long n = 0;  // the load
    long long b = 0;  // price of a large carrier (50 units)
    long long t = 0;  // price of a small carrier (4 units)
};

// The least price of a pair of counts that covers the load.
long long leastPrice(const Load& load);

// One line for every rule that the loads of a test set break, in a fixed order: each structure
// or bound that no load reaches, each load that no test may hold (named by its values). Empty
// when every rule holds.
std::vector<std::string> ruleBreaks(const std::vector<Load>& loads);

// A search over both counts takes (n + 1)^2 steps: up to n = 10000 it ends well within the time
// limit, from n = 90000 on far beyond it. A load between would make its verdict depend on the
// machine, so no test may hold one.
constexpr long long largestSmallLoad = 10000;
constexpr long long smallestLargeLoad = 90000;
bool inMachineDependentBand(const Load& load);

// Every large count that some cheapest pair has, ascending, found by pricing every large count
// from 0 to ceil(n / 50) with the fewest small carriers that cover the rest.
std::vector<long long> cheapestLargeCounts(const Load& load);

// The coverage rules: every named structure, bound and remainder that the loads must reach
// (each a phrase such as "n >= 90000, B = 12T: cheapest with n / 50 rounded down large
// carriers"), and those that one load reaches. A load in the band reaches no structure.
const std::vector<std::string>& requiredCoverage();
std::vector<std::string> coverageOf(const Load& load);

}  // namespace load_rules
