// The inputs of a stress run: valid tests drawn from a seed and an index, so that a run is
// reproducible and any input of it can be made again alone.
//
// The exhaustive part, every load from 1 to 100 once in each price-ratio family (each with a
// price pair drawn from its family), takes the even indices from 0 on; every other input is
// random, so random loads come from the first runs on: a load from one of four ranges (up to
// 200, up to 10000, the whole range, 90000 and above), half the time moved to a remainder of
// n mod 50 that decides answers (0 to 4, 45 to 49), and a price pair of a family chosen at
// random, half the time with T at most 10; a quarter of the random inputs instead take a price
// pair at the edge their remainder decides (B = sT - 1, sT or sT + 1 with s = ceil(r / 4), large
// carriers at most as dear per unit).
#pragma once

#include <cstdint>
#include <string>

namespace stress {

struct StressInput {
    int n = 1;  // the load
    int b = 2;  // price of a large carrier
    int t = 1;  // price of a small carrier
};

inline bool operator==(const StressInput& a, const StressInput& b) {
    return a.n == b.n && a.b == b.b && a.t == b.t;
}

// Within the task's limits: 1 <= n <= 100000, 1 <= T < B <= 1000.
bool isValid(const StressInput& input);

constexpr int exhaustiveLoads = 100;
std::uint64_t exhaustiveInputCount();  // exhaustiveLoads times the number of families
// The exhaustive input 2k is the k-th one; all of them come within 2 * exhaustiveInputCount().

StressInput inputAt(std::uint64_t seed, std::uint64_t index);

// "n B T" and CR LF, exactly as the generator writes a test.
std::string formatInput(const StressInput& input);

// "n B T".
std::string describe(const StressInput& input);

}  // namespace stress
