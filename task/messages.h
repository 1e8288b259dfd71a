// Every text of the test set's rules about its loads.
#pragma once

#include <string>

namespace load_rules::messages {

inline std::string noTestReaches(const std::string& cell) { return "no test with " + cell; }

// The load is named by its values, not by a test number: a caller may leave out the tests that
// are no valid test at all.
inline std::string loadInBand(long long n, long long b, long long t) {
    return "a test holds \"" + std::to_string(n) + " " + std::to_string(b) + " " +
           std::to_string(t) +
           "\", with n between 10000 and 90000, where the time of a search over both counts "
           "depends on the machine";
}

}  // namespace load_rules::messages
