// Maps the raw output of the random engine onto an inclusive range of integers.
// The mapping is our own, so a seed gives the same test with every standard library
// (the standard distributions are free to differ between implementations).
#pragma once

#include <cstdint>
#include <random>

namespace haul_generator {

// A value drawn uniformly from [lowInclusive, highInclusive]; requires lowInclusive <=
// highInclusive. Raw values from the biased top of the engine's range are rejected and drawn again.
std::uint64_t drawInclusive(std::mt19937_64& engine, std::uint64_t lowInclusive,
                            std::uint64_t highInclusive);

}  // namespace haul_generator
