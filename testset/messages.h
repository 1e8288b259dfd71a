// Every text of the test set's rules about its loads.
#pragma once

#include <string>

namespace load_rules::messages {

// Words the breaks of the load rules; deciding whether a rule is broken is left to the caller.
inline std::string noTestReaches(const std::string& cell) { return "no test with " + cell; }

// Pads to three digits, so 7 gives 007; 1000 stays whole, as the size check keeps the unsigned
// subtraction from wrapping.
inline std::string testNumber(std::size_t number) {
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

inline std::string loadInBand(std::size_t number, long long n) {
    return "test " + testNumber(number) + " has n = " + std::to_string(n) +
           ", between 10000 and 90000, where the time of a search over both counts depends on "
           "the machine";
}

}  // namespace load_rules::messages
