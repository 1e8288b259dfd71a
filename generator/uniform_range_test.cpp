// The range mapping: bounds are inclusive, every value is reachable, and the biased top of
// the raw range is rejected.
#include "generator/uniform_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace haul_generator {
namespace {

TEST(DrawInclusive, StaysWithinBoundsAndReachesEveryValue) {
    struct Row {
        const char* name;
        std::uint64_t low;
        std::uint64_t high;
    };
    const Row rows[] = {
        {"single value", 7, 7},
        {"small range", 3, 7},
        {"from zero", 0, 4},
        {"top of the 64-bit range", std::numeric_limits<std::uint64_t>::max() - 2,
         std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Row& row : rows) {
        std::mt19937_64 engine(12345);
        std::set<std::uint64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t value = drawInclusive(engine, row.low, row.high);
            ASSERT_GE(value, row.low) << row.name;
            ASSERT_LE(value, row.high) << row.name;
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), row.high - row.low + 1) << row.name;
    }
}

TEST(DrawInclusive, FullRangeIsTheRawOutput) {
    std::mt19937_64 engine(99);
    std::mt19937_64 reference(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(drawInclusive(engine, 0, std::numeric_limits<std::uint64_t>::max()), reference());
    }
}

// For [0, 3 * 2^62) a quarter of the raw values must be rejected; a plain modulo would map
// them onto [0, 2^62) and make values below 2^62 occur half of the time, not a third.
TEST(DrawInclusive, RejectsTheBiasedTopOfTheRawRange) {
    const std::uint64_t quarter = std::uint64_t{1} << 62;
    const std::uint64_t high = 3 * quarter - 1;
    std::mt19937_64 engine(2024);
    int belowQuarter = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        const std::uint64_t value = drawInclusive(engine, 0, high);
        ASSERT_LE(value, high);
        if (value < quarter) ++belowQuarter;
    }
    // Expected 1000, standard deviation about 26; without the rejection about 1500.
    EXPECT_GT(belowQuarter, 850);
    EXPECT_LT(belowQuarter, 1150);
}

}  // namespace
}  // namespace haul_generator
