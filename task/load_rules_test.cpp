// The load rules: the least price, the structures a load reaches, the breaks of a set of loads,
// and that the required structures are exactly those some valid load can reach.
#include "task/load_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace load_rules {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LeastPrice, MatchesTheTaskTable) {
    struct Row {
        Load load;
        long long least;
    };
    const Row rows[] = {
        {{1, 2, 1}, 1},         {{2, 3, 1}, 1},         {{5, 2, 1}, 2},
        {{49, 13, 1}, 13},      {{52, 37, 3}, 39},      {{96, 1000, 80}, 1920},
        {{99999, 37, 3}, 74000}, {{100000, 1000, 1}, 25000}, {{100000, 1000, 999}, 2000000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(leastPrice(row.load), row.least) << row.load.n << " " << row.load.b << " " << row.load.t;
    }
}

TEST(CheapestLargeCounts, ListsEveryTiedCount) {
    struct Row {
        const char* name;
        Load load;
        std::vector<long long> counts;
    };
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
        std::vector<std::string> cells;
    };
    const Row rows[] = {
        {"small load, bounds", {1, 1000, 1}, {"n = 1", "B = 1000", "T = 1",
          "n <= 10000, B > 13T: cheapest with no large carrier",
          "n <= 10000, B > 13T: a unique cheapest pair"}},
        {"tie of none and one", {49, 13, 1}, {"T = 1",
          "n <= 10000, B = 13T: cheapest with no large carrier",
          "n <= 10000, B = 13T: cheapest with n / 50 rounded up large carriers",
          "n <= 10000, B = 13T: tied cheapest pairs"}},
        {"remainders at a large load", {99901, 999, 80}, {
          "n >= 90000, 12T < B < 12.5T: cheapest with more than one and fewer than n / 50 "
          "rounded down large carriers",
          "n >= 90000, 12T < B < 12.5T: a unique cheapest pair",
          "12T < B < 12.5T: n >= 50 with n mod 4 = 1",
          "12T < B < 12.5T: n >= 50 with n mod 50 = 1"}},
        {"n mod 50 counts only where large carriers are cheaper", {99901, 1000, 79}, {"B = 1000",
          "n >= 90000, 12.5T < B < 13T: cheapest with one large carrier, fewer than n / 50 "
          "rounded down",
          "n >= 90000, 12.5T < B < 13T: a unique cheapest pair",
          "12.5T < B < 13T: n >= 50 with n mod 4 = 1"}},
        {"a load in the band reaches no structure", {50001, 1000, 1}, {"B = 1000", "T = 1"}},
    };
    for (const Row& row : rows) EXPECT_EQ(coverageOf(row.load), row.cells) << row.name;
}

TEST(RuleBreaks, NamesEveryUnreachedCellAndEveryLoadInTheBand) {
    const std::vector<std::string> none = ruleBreaks({});
    ASSERT_EQ(none.size(), requiredCoverage().size());
    for (std::size_t i = 0; i < none.size(); ++i)
        EXPECT_EQ(none[i], "no test with " + requiredCoverage()[i]);

    const std::vector<std::string> breaks =
        ruleBreaks({{1, 2, 1}, {10001, 2, 1}, {89999, 3, 1}, {10000, 2, 1}, {90000, 2, 1}});
    EXPECT_FALSE(contains(breaks, "no test with n = 1"));
    EXPECT_TRUE(contains(breaks, "no test with n = 100000"));
    const std::string band = ", with n between 10000 and 90000, where the time of a search over "
                             "both counts depends on the machine";
    EXPECT_TRUE(contains(breaks, "a test holds \"10001 2 1\"" + band));
    EXPECT_TRUE(contains(breaks, "a test holds \"89999 3 1\"" + band));
    EXPECT_FALSE(contains(breaks, "a test holds \"10000 2 1\"" + band));
    EXPECT_FALSE(contains(breaks, "a test holds \"90000 2 1\"" + band));
    EXPECT_EQ(breaks.back(), "a test holds \"89999 3 1\"" + band);
}

// Every valid load reaches only required cells, and every required cell is reached by some
// load of a grid that holds every remainder of n modulo 100 at small and at large loads and
// price pairs in every family: the required list is exactly what loads can reach.
TEST(RequiredCoverage, IsExactlyWhatValidLoadsReach) {
    const std::set<std::string> required(requiredCoverage().begin(), requiredCoverage().end());
    EXPECT_EQ(required.size(), requiredCoverage().size()) << "a cell is listed twice";
    std::set<std::string> reached;
    auto visit = [&](const Load& load) {
        for (const std::string& cell : coverageOf(load)) {
            if (reached.insert(cell).second) {
                EXPECT_EQ(required.count(cell), 1u)
                    << cell << " is reached by " << load.n << " " << load.b << " " << load.t
                    << " but not required";
            }
        }
    };
    for (long long t = 1; t <= 6; ++t) {
        for (long long b = t + 1; b <= 1000; ++b) {
            if (b > 15 * t && b != 1000) continue;
            for (long long n = 1; n <= 250; ++n) visit({n, b, t});
            for (long long n = 99900; n <= 100000; ++n) visit({n, b, t});
        }
    }
    for (const std::string& cell : requiredCoverage())
        EXPECT_EQ(reached.count(cell), 1u) << "no load of the grid reaches " << cell;
}

}  // namespace
}  // namespace load_rules
