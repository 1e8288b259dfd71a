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
// or bound that no load reaches, each load that no test may hold. Empty when every rule holds.
std::vector<std::string> ruleBreaks(const std::vector<Load>& loads);

}  // namespace load_rules
