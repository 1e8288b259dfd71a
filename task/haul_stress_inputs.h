// The stress inputs of this task: valid tests drawn from a seed and an index, so that a run is
// reproducible and any input of it can be made again alone, and the smaller inputs a failing
// one is shrunk through.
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
#include <vector>

#include "task/task_rules.h"

namespace task {

// Within the task's limits: 1 <= n <= 100000, 1 <= T < B <= 1000.
bool isValid(const StressInput& input);

constexpr int exhaustiveLoads = 100;
std::uint64_t exhaustiveInputCount();  // exhaustiveLoads times the number of families
// The exhaustive input 2k is the k-th one; all of them come within 2 * exhaustiveInputCount().

StressInput inputAt(std::uint64_t seed, std::uint64_t index);

// "n B T" and CR LF, exactly as the generator writes a test.
std::string formatInput(const StressInput& input);

// The shrinking's steps, best candidate first: loads (every one up to 100 for small loads,
// then loads of the same remainder modulo 100, a few nearer ones, and for large loads the large
// ones nearest the band; never a load between 10000 and 90000, and out of the band first when
// the input is in it); then price pairs below (B, T) with the same n (every pair with B <= 12
// at small loads, pairs of about the same ratio B / T with T small or a fraction of the
// input's, and a step down of B or T). Before them, each round searches T at about the same
// ratio B / T for the least that still fails, then B at that T (a wrapped product fails for
// every T above some bound).
std::vector<StressInput> smallerLoads(const StressInput& input);
std::vector<StressInput> smallerPrices(const StressInput& input);

// All of the above behind the stress search's interface.
const StressInputs& haulStressInputs();

}  // namespace task
