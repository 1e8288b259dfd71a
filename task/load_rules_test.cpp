// The load rules: the least price, the structures a load reaches, the breaks of a set of loads,
// and that the required structures are exactly those some valid load can reach.
#include "task/load_rules.h"

#include <gtest/gtest.h>

#include "task/coverage.h"

#include <algorithm>
#include <set>

namespace load_rules {
namespace {

// The match is on the whole line, not on a part of it, so an expected text must repeat a cell name
// or message to the last character; a false result can also mean a changed wording.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LeastPrice, MatchesTheTaskTable) {
    struct Row {
        Load load;
        long long least;
    };
    // The dear choice is often one step away. For 52 units at 37 and 3, 13 small carriers cost 39
    // while one large and one small cost 40; for 96 units at 1000 and 80, 24 small cost 1920 while
    // one large and 12 small cost 1960.
    const Row rows[] = {
        {{1, 2, 1}, 1},
        {{2, 3, 1}, 1},
        {{5, 2, 1}, 2},
        {{49, 13, 1}, 13},
        {{52, 37, 3}, 39},
        {{96, 1000, 80}, 1920},
        {{99999, 37, 3}, 74000},
        {{100000, 1000, 1}, 25000},
        {{100000, 1000, 999}, 2000000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(leastPrice(row.load), row.least)
            << row.load.n << " " << row.load.b << " " << row.load.t;
    }
}

TEST(CheapestLargeCounts, ListsEveryTiedCount) {
    struct Row {
        const char* name;
        Load load;
        std::vector<long long> counts;
    };
    // Counts are listed in ascending order, as the vectors are compared element by element. For
    // 99945 units at 12 and 1, 1998 large carriers leave 45 units: 1998 * 12 + 12 = 23988, the
    // same as 1999 * 12 and as 1997 * 12 + 24. For 99901 units at 999 and 80, 1997 large and 13
    // small cost 1996043, against 1996082 for 1998 large and one small.
    const Row rows[] = {
        {"all small", {52, 37, 3}, {0}},
        {"one large tied with 13 small", {49, 13, 1}, {0, 1}},
        {"one fewer, rounded down and up tied", {99945, 12, 1}, {1997, 1998, 1999}},
        {"one fewer alone", {99901, 999, 80}, {1997}},
        {"rounded up alone", {99999, 37, 3}, {2000}},
    };
    for (const Row& row : rows) EXPECT_EQ(cheapestLargeCounts(row.load), row.counts) << row.name;
}

TEST(CoverageOf, NamesTheStructuresBoundsAndRemainders) {
    struct Row {
        const char* name;
        Load load;
        // The order matters: bounds first, then structures in the order of their enum, then n mod
        // 4 and n mod 50 of the family, then the remainder and product cells.
        std::vector<std::string> cells;
    };
    const Row rows[] = {
        {"small load, bounds",
         {1, 1000, 1},
         {"n = 1", "B = 1000", "T = 1", "n <= 10000, B > 13T: cheapest with no large carrier",
          "n <= 10000, B > 13T: a unique cheapest pair"}},
        {"tie of none and one",
         {49, 13, 1},
         {"T = 1", "n <= 10000, B = 13T: cheapest with no large carrier",
          "n <= 10000, B = 13T: cheapest with n / 50 rounded up large carriers",
          "n <= 10000, B = 13T: tied cheapest pairs"}},
        {"remainders at a large load",
         {99901, 999, 80},
         {"n >= 90000, 12T < B < 12.5T: cheapest with more than one and fewer than n / 50 "
          "rounded down large carriers",
          "n >= 90000, 12T < B < 12.5T: a unique cheapest pair",
          "12T < B < 12.5T: n >= 50 with n mod 4 = 1", "12T < B < 12.5T: n >= 50 with n mod 50 = 1",
          "n >= 90000, 2B <= 25T: n mod 50 = 1",
          "n >= 90000, 4B < 50T: 50 * n * B between 2^32 and 2^32 + 2^31",
          "n >= 90000, 4B < 50T: 25 * n * B between 2^31 and 2^32"}},
        {"n mod 50 counts only where large carriers are cheaper",
         {99901, 1000, 79},
         {"B = 1000",
          "n >= 90000, 12.5T < B < 13T: cheapest with one large carrier, fewer than n / 50 "
          "rounded down",
          "n >= 90000, 12.5T < B < 13T: a unique cheapest pair",
          "12.5T < B < 13T: n >= 50 with n mod 4 = 1",
          "n >= 90000, 4B > 50T: 50 * n * B between 2^32 and 2^32 + 2^31",
          "n >= 90000, 4B > 50T: 25 * n * B between 2^31 and 2^32"}},
        {"a load in the band reaches no structure", {50001, 1000, 1}, {"B = 1000", "T = 1"}},
    };
    // The cells of task/coverage.h follow these rules' own (coverage_test names them).
    for (const Row& row : rows) {
        std::vector<std::string> expected = row.cells;
        // coverageOf returns before it asks for these cells when the load is in the band, so the
        // row with n = 50001 holds only if cellsOf gives nothing for that load.
        for (const std::string& cell : coverage::cellsOf(row.load)) expected.push_back(cell);
        EXPECT_EQ(coverageOf(row.load), expected) << row.name;
    }
}

// The remainder and product cells, each named with one load that reaches it and one near it
// that does not.
TEST(CoverageOf, NamesRemaindersOnTheirSideAndWrappedProducts) {
    struct Row {
        const char* name;
        Load load;
        std::string cell;
        bool reached;
    };
    // The product rows sit close to the powers of two. 50 * 95000 * 453 = 2151750000 is just past
    // 2^31 = 2147483648 and wraps to a negative value, while 50 * 94000 * 456 = 2143200000 stays
    // below. At n = 100000, T = 999 gives 4995000000, which wraps to 700032704, still above 4nB =
    // 400000000; T = 859 gives 4295000000, which wraps to 32704 and turns the comparison.
    const Row rows[] = {
        {"one more large carrier pays",
         {55, 3, 2},
         "n <= 10000, 2B <= 25T: n mod 50 = 5 with B < 2T",
         true},
        {"the small carriers pay",
         {55, 5, 2},
         "n <= 10000, 2B <= 25T: n mod 50 = 5 with B > 2T",
         true},
        {"B = sT is neither side",
         {55, 4, 2},
         "n <= 10000, 2B <= 25T: n mod 50 = 5 with B > 2T",
         false},
        {"n mod 50 = 0 has no side", {100, 3, 1}, "n <= 10000, 2B <= 25T: n mod 50 = 0", true},
        {"below one large carrier",
         {38, 20, 2},
         "n <= 10000, 2B <= 25T: n mod 50 = 38 with B > 10T",
         false},
        {"small carriers cheaper per unit",
         {105, 26, 2},
         "n <= 10000, 2B <= 25T: n mod 50 = 5 with B > 2T",
         false},
        {"large load, any side", {99938, 999, 80}, "n >= 90000, 2B <= 25T: n mod 50 = 38", true},
        {"50nT just past 2^31",
         {95000, 1000, 453},
         "n >= 90000, 4B < 50T: 50 * n * T between 2^31 and 2^32",
         true},
        {"50nT just below 2^31",
         {94000, 1000, 456},
         "n >= 90000, 4B < 50T: 50 * n * T between 2^31 and 2^32",
         false},
        {"50nB past 2^32, small cheaper",
         {99999, 1000, 1},
         "n >= 90000, 4B > 50T: 50 * n * B between 2^32 and 2^32 + 2^31",
         true},
        {"int comparison turned",
         {95000, 1000, 453},
         "n >= 90000: 4 * n * B <= 50 * n * T decided the wrong way in 32 bits, its right side "
         "between 2^31 and 2^32",
         true},
        {"past 2^32 the wrapped side stays above 4nB",
         {100000, 1000, 999},
         "n >= 90000: 4 * n * B <= 50 * n * T decided the wrong way in 32 bits, its right side "
         "between 2^32 and 2^32 + 2^31",
         false},
        {"past 2^32 the wrapped side falls below 4nB",
         {100000, 1000, 859},
         "n >= 90000: 4 * n * B <= 50 * n * T decided the wrong way in 32 bits, its right side "
         "between 2^32 and 2^32 + 2^31",
         true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(contains(coverageOf(row.load), row.cell), row.reached) << row.name;
}

TEST(RuleBreaks, NamesEveryUnreachedCellAndEveryLoadInTheBand) {
    // With no loads nothing is reached and nothing lies in the band, so the breaks are the
    // required cells alone, in their own order.
    const std::vector<std::string> none = ruleBreaks({});
    // A fatal check, because the loop below uses one index for both lists and would read past the
    // end of the required cells if the breaks were more.
    ASSERT_EQ(none.size(), requiredCoverage().size());
    for (std::size_t i = 0; i < none.size(); ++i)
        EXPECT_EQ(none[i], "no test with " + requiredCoverage()[i]);

    // The band excludes both of its ends: 10001 and 89999 are the first and last loads inside it,
    // 10000 and 90000 the nearest ones outside.
    const std::vector<std::string> breaks =
        ruleBreaks({{1, 2, 1}, {10001, 2, 1}, {89999, 3, 1}, {10000, 2, 1}, {90000, 2, 1}});
    EXPECT_FALSE(contains(breaks, "no test with n = 1"));
    EXPECT_TRUE(contains(breaks, "no test with n = 100000"));
    const std::string band =
        ", with n between 10000 and 90000, where the time of a search over "
        "both counts depends on the machine";
    EXPECT_TRUE(contains(breaks, "a test holds \"10001 2 1\"" + band));
    EXPECT_TRUE(contains(breaks, "a test holds \"89999 3 1\"" + band));
    EXPECT_FALSE(contains(breaks, "a test holds \"10000 2 1\"" + band));
    EXPECT_FALSE(contains(breaks, "a test holds \"90000 2 1\"" + band));
    // Band breaks come after all unreached cells and keep the order of the loads given, so the
    // second of the two band loads ends the list.
    EXPECT_EQ(breaks.back(), "a test holds \"89999 3 1\"" + band);
}

// Every valid load reaches only required cells, and every required cell is reached by some
// load of a grid that holds every remainder of n modulo 100 at small and at large loads and
// price pairs in every family: the required list is exactly what loads can reach.
TEST(RequiredCoverage, IsExactlyWhatValidLoadsReach) {
    const std::set<std::string> required(requiredCoverage().begin(), requiredCoverage().end());
    // The set drops duplicates, so equal sizes prove that each name occurs once; two cells with
    // one name would otherwise hide behind each other in the lookups below.
    EXPECT_EQ(required.size(), requiredCoverage().size()) << "a cell is listed twice";
    std::set<std::string> reached;
    // All the grids below share this set of reached cells. A cell is checked only when first
    // reached, so an unexpected one is reported once, with the first load that showed it.
    auto visit = [&](const Load& load) {
        for (const std::string& cell : coverageOf(load)) {
            if (reached.insert(cell).second) {
                EXPECT_EQ(required.count(cell), 1u)
                    << cell << " is reached by " << load.n << " " << load.b << " " << load.t
                    << " but not required";
            }
        }
    };
    // T must go to at least 3: no whole B lies strictly between 12T and 12.5T, or between 12.5T
    // and 13T, for T = 1 or 2, while T = 3 has 37 and 38. An even T is needed for 4B = 50T, as
    // with 25 and 2.
    for (long long t = 1; t <= 6; ++t) {
        for (long long b = t + 1; b <= 1000; ++b) {
            // Beyond 15T the family stays B > 13T, so those prices are skipped to save time; 1000
            // is kept for its own bound.
            if (b > 15 * t && b != 1000) continue;
            // A count above 1 but below n / 50 rounded down needs n >= 150, so the small loads
            // must run past that.
            for (long long n = 1; n <= 250; ++n) visit({n, b, t});
            for (long long n = 99900; n <= 100000; ++n) visit({n, b, t});
        }
    }
    // Products of the inputs pass 2^31 only with large prices at large loads.
    for (long long t : {1, 40, 55, 79, 430, 500, 700, 859, 999}) {
        // T = 859 is the least price that takes 25nT past 2^31 at n = 100000: 25 * 100000 * 859 =
        // 2147500000, while 858 gives 2145000000.
        for (long long b : {t + 1, 2 * t, 10 * t, 12 * t, 13 * t, 800LL, 1000LL}) {
            // The multiples of T overshoot 1000 for the larger T, and 800 is not above T = 859 or
            // 999; such pairs are outside the limits and would not show what valid loads reach.
            if (b <= t || b > 1000) continue;
            for (long long n : {90000, 95000, 99999, 100000}) visit({n, b, t});
        }
    }
    // The loads next to the bounds of a table, and the greatest prices of each regime with
    // T of one to three digits (the longest lines, the cut last digit, the extremes).
    for (long long n : coverage::loadsNextToBounds()) {
        for (long long t : {1, 7, 10, 76, 79, 80, 83, 100, 499, 999}) {
            // The fixed prices meet family edges at certain T: 996 = 12 * 83, and 989 is one above
            // 13 * 76 = 988. The half step 5 * t / 2 rounds down, so T = 7 gives 17.
            for (long long b : {t + 1, 2 * t, 5 * t / 2, 3 * t, 12 * t, 13 * t, 14 * t, 989LL, 996LL,
                                1000LL}) {
                // For T = 999 only B = 1000 passes.
                if (b > t && b <= 1000) visit({n, b, t});
            }
        }
    }
    // The other direction of the equality, which must wait until every grid has been visited. A
    // failure means that the cell is impossible or that the grid lacks a load for it.
    for (const std::string& cell : requiredCoverage())
        EXPECT_EQ(reached.count(cell), 1u) << "no load of the grid reaches " << cell;
}

}  // namespace
}  // namespace load_rules
