// Price families: names, membership at the ratio boundaries, and the pair lists.
#include "generator/price_family.h"

#include <gtest/gtest.h>

#include <string>

namespace haul_generator {
namespace {

// Checks the families from three sides: names, membership of chosen pairs, and the generated
// lists. The lists are checked against familyContains, against counts worked out separately, and
// against familySize and familyPairAt, so the interval code and the ratio comparisons confirm each
// other. Any is left out of this array because it holds every pair; the order of the entries
// matters, as the membership test pairs them with names by index.
const PriceFamily ratioFamilies[] = {
    PriceFamily::Below12,     PriceFamily::At12, PriceFamily::Above12, PriceFamily::At12Half,
    PriceFamily::Above12Half, PriceFamily::At13, PriceFamily::Above13};

TEST(PriceFamily, ParsesExactNamesOnly) {
    struct Row {
        const char* name;
        std::optional<PriceFamily> expected;
    };
    // The last four rows must fail: an empty name, a capital letter, a ratio written with a point,
    // and a trailing space.
    const Row rows[] = {
        {"any", PriceFamily::Any},
        {"below12", PriceFamily::Below12},
        {"at12", PriceFamily::At12},
        {"above12", PriceFamily::Above12},
        {"at12half", PriceFamily::At12Half},
        {"above12half", PriceFamily::Above12Half},
        {"at13", PriceFamily::At13},
        {"above13", PriceFamily::Above13},
        {"", std::nullopt},
        {"Any", std::nullopt},
        {"at12.5", std::nullopt},
        {"above12 ", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(parsePriceFamily(row.name), row.expected) << '"' << row.name << '"';
    }
}

TEST(PriceFamily, MembershipAtTheRatioBoundaries) {
    struct Row {
        int b;
        int t;
        std::string families;  // the ratio families holding (B, T), by name
    };
    // Rows sit on and next to each boundary. Around 12.5 with T = 4, B = 49 is below, 50 is equal
    // and so in two families, and 51 is above, since 100 < 102 and 51 < 52.
    const Row rows[] = {
        {2, 1, "below12"},
        {11, 1, "below12"},
        {12, 1, "at12"},
        {13, 1, "at13"},
        {14, 1, "above13"},
        {37, 3, "above12"},
        {25, 2, "above12 at12half"},
        {26, 2, "at13"},
        {27, 2, "above13"},
        {51, 4, "above12half"},
        {49, 4, "above12"},
        {50, 4, "above12 at12half"},
        {1000, 80, "above12 at12half"},
        {1000, 84, "below12"},
        {999, 80, "above12"},
        {1000, 1, "above13"},
        {1000, 999, "below12"},
        {988, 76, "at13"},
        {996, 83, "at12"},
    };
    // Must keep the order of ratioFamilies, because both are read with the same index.
    const char* names[] = {"below12",     "at12", "above12", "at12half",
                           "above12half", "at13", "above13"};
    for (const Row& row : rows) {
        // Collects every family that accepts the pair, so an unexpected extra member fails the row
        // just as a missing one does.
        std::string found;
        for (std::size_t i = 0; i < std::size(ratioFamilies); ++i) {
            if (familyContains(ratioFamilies[i], {row.b, row.t})) {
                found += (found.empty() ? "" : " ") + std::string(names[i]);
            }
        }
        EXPECT_EQ(found, row.families) << "B=" << row.b << " T=" << row.t;
        EXPECT_TRUE(familyContains(PriceFamily::Any, {row.b, row.t}));
    }
}

TEST(PriceFamily, PairListsHoldExactlyTheFamilyWithinTheLimits) {
    struct Row {
        PriceFamily family;
        std::size_t count;  // counted by hand from the ratio
    };
    // The last T is where B still fits in 1000: 12 * 83 = 996, 13 * 76 = 988 and 25 * 40 = 1000.
    // For Any, T leaves 1000 - T values of B, and these sum to 499500.
    const Row rows[] = {
        {PriceFamily::Any, 999 * 1000 / 2},
        {PriceFamily::At12, 83},      // T = 1 .. 83
        {PriceFamily::At13, 76},      // T = 1 .. 76
        {PriceFamily::At12Half, 40},  // (25k, 2k), k = 1 .. 40
    };
    for (const Row& row : rows) {
        EXPECT_EQ(familyPairs(row.family).size(), row.count) << static_cast<int>(row.family);
    }

    std::size_t partitionTotal = 0;
    int previousB = 0, previousT = 0;
    for (PriceFamily family : ratioFamilies) {
        const std::vector<PricePair> pairs = familyPairs(family);
        EXPECT_FALSE(pairs.empty());
        // Zeros lie below any valid pair, so the first pair of each family passes the order check.
        previousB = previousT = 0;
        for (const PricePair& pair : pairs) {
            ASSERT_TRUE(familyContains(family, pair));
            ASSERT_GE(pair.smallPrice, 1);
            ASSERT_LT(pair.smallPrice, pair.largePrice);
            ASSERT_LE(pair.largePrice, 1000);
            // Strictly ascending order also rules out duplicates, which the total below relies on.
            const bool ascending = pair.smallPrice > previousT ||
                                   (pair.smallPrice == previousT && pair.largePrice > previousB);
            ASSERT_TRUE(ascending);
            previousB = pair.largePrice;
            previousT = pair.smallPrice;
        }
        ASSERT_EQ(familySize(family), pairs.size());
        // Each familyPairAt call walks from the smallest T again, so a sample of every seventh
        // index is compared, starting at 0.
        for (std::size_t i = 0; i < pairs.size(); i += 7) {
            const PricePair atIndex = familyPairAt(family, i);
            ASSERT_EQ(atIndex.largePrice, pairs[i].largePrice);
            ASSERT_EQ(atIndex.smallPrice, pairs[i].smallPrice);
        }
        if (family != PriceFamily::At12Half) partitionTotal += pairs.size();
    }
    // Without at12half (a part of above12) the ratio families split the pairs exactly.
    EXPECT_EQ(partitionTotal, familyPairs(PriceFamily::Any).size());
}

}  // namespace
}  // namespace haul_generator
