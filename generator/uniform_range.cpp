// Rejection sampling over the engine's raw 64-bit output.
#include "generator/uniform_range.h"

#include <limits>

namespace haul_generator {

std::uint64_t drawInclusive(std::mt19937_64& engine, std::uint64_t lowInclusive,
                            std::uint64_t highInclusive) {
    constexpr std::uint64_t rawMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t span = highInclusive - lowInclusive + 1;  // 0 means all 2^64 values
    if (span == 0) return engine();
    // 2^64 mod span: the raw values at the top that would make small results more likely.
    const std::uint64_t excess = (rawMax % span + 1) % span;
    const std::uint64_t lastAccepted = rawMax - excess;
    std::uint64_t raw = engine();
    while (raw > lastAccepted) raw = engine();
    return lowInclusive + raw % span;
}

}  // namespace haul_generator
