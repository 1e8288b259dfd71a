// The coverage cells of the task's shape: which regime, band, boundary, extreme, bound and line
// length a load reaches, the cut last digit, and the loads next to a table's bounds.
#include "task/coverage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace coverage {
namespace {

using load_rules::Load;

// Checks the coverage cells against fixed loads, each written as n, B, T. The first two tests
// compare cell names as whole strings, so a reworded cell must be reworded here too. The later
// ones test on their own what some of those names rest on: the length of the line, the answer
// after its last digit is lost, and the loads next to a table's bound. The tests share no state
// and can run in any order.
TEST(CellsOf, PlacesEachBoundaryInItsRegime) {
    struct Row {
        const char* name;
        Load load;
        // Compared as a whole vector, so the order of the cells counts and an extra or repeated
        // cell fails the row.
        std::vector<std::string> cells;
    };
    // The first row shows how the names arise: 65 mod 50 = 15 and 65 mod 4 = 1, B = 20 is exactly
    // 2T, and "65 20 10" has 6 digits and 2 spaces, so 8 characters. A ratio on a boundary belongs
    // to one regime only: 4 * 1000 = 50 * 80 still counts as B <= 12.5T.
    const Row rows[] = {
        {"B = 2T lies in B <= 2T",
         {65, 20, 10},
         {"B <= 2T: 50 <= n <= 10000 with n mod 50 = 15", "B <= 2T: 50 <= n < 100 with n mod 4 = 1",
          "B = 2T: 50 <= n < 100", "n = 65 with 4B <= 50T, at or next to a bound of a table",
          "a line of 8 characters before CR LF",
          "a line of 8 characters before CR LF whose last digit cut changes the cheapest pair, "
          "B <= 2T"}},
        {"B = 12T lies in 12T <= B <= 12.5T, below 50",
         {7, 12, 1},
         {"12T <= B <= 12.5T: n < 50 with n mod 4 = 3", "B = 12T: n < 50",
          "12T <= B <= 12.5T: B = 12, the least B there",
          "12T <= B <= 12.5T: T = 1, the least T there",
          "n = 7 with 4B <= 50T, at or next to a bound of a table", "a line of 6 characters before CR LF"}},
        {"4B = 50T lies in 12T <= B <= 12.5T, with its greatest B",
         {250, 1000, 80},
         {"12T <= B <= 12.5T: 50 <= n <= 10000 with n mod 50 = 0",
          "12T <= B <= 12.5T: 100 <= n <= 10000 with n mod 50 = 0",
          "12T <= B <= 12.5T: 100 <= n < 1000 with n mod 4 = 2", "4B = 50T: 100 <= n < 1000",
          "12T <= B <= 12.5T: B = 1000, the greatest B there",
          "a line of 11 characters before CR LF",
          "a line of 11 characters before CR LF whose last digit cut changes the cheapest pair, "
          "B > 2T"}},
        {"B = 13T lies in 12.5T < B <= 13T, with its least B and n",
         {1, 13, 1},
         {"12.5T < B <= 13T: n < 50 with n mod 4 = 1", "B = 13T: n < 50",
          "12.5T < B <= 13T: n = 1, the least n", "12.5T < B <= 13T: B = 13, the least B there",
          "12.5T < B <= 13T: T = 1, the least T there", "n = 1 with 4B > 50T, at or next to a bound of a table",
          "a line of 6 characters before CR LF"}},
        {"B > 13T at the largest load, with its greatest T",
         {100000, 1000, 76},
         {"B > 13T: n = 100000, the greatest n", "B > 13T: B = 1000, the greatest B there",
          "B > 13T: T = 76, the greatest T there", "n = 100000 with 4B > 50T, at or next to a bound of a table",
          "a line of 14 characters before CR LF"}},
        {"between 1000 and 10000: only the remainder, the length",
         {1234, 100, 9},
         {"2T < B < 12T: 50 <= n <= 10000 with n mod 50 = 34",
          "a line of 10 characters before CR LF"}},
        {"a load in the band reaches nothing", {50001, 1000, 1}, {}},
    };
    for (const Row& row : rows) EXPECT_EQ(cellsOf(row.load), row.cells) << row.name;
}

// Each extreme follows from the regime's inequality together with 1 <= T < B <= 1000. For 2T < B,
// T = 499 leaves room for B = 999, while T = 500 would need B above 1000. For 12T <= B, 12 * 83 =
// 996 fits and 12 * 84 = 1008 does not. For 12.5T < B, T = 80 already gives 1000, so 79 is the
// greatest.
TEST(RequiredCells, NameTheExtremesOfEachRegime) {
    const std::vector<std::string>& cells = requiredCells();
    for (const char* cell : {"B <= 2T: B = 2, the least B there", "B <= 2T: T = 999, the greatest T there",
                             "2T < B < 12T: B = 3, the least B there",
                             "2T < B < 12T: T = 499, the greatest T there",
                             "12T <= B <= 12.5T: T = 83, the greatest T there",
                             "12.5T < B <= 13T: T = 79, the greatest T there",
                             "B > 13T: B = 14, the least B there",
                             "B > 13T: T = 76, the greatest T there"}) {
        EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end()) << cell;
    }
    // With B > 2T a two-digit T needs a two-digit B, so the shortest such line has 5 digits and 2
    // spaces, 7 characters. At 6 characters T has one digit, and requiring this cell would ask for
    // a load that does not exist.
    EXPECT_EQ(std::find(cells.begin(), cells.end(), "a line of 6 characters before CR LF whose "
                                                    "last digit cut changes the cheapest pair, "
                                                    "B > 2T"),
              cells.end())
        << "a one-digit T leaves nothing when cut";
}

// The first and last rows are the shortest and longest valid lines: 3 digits and 2 spaces make 5,
// and 6 + 4 + 3 digits and 2 spaces make 15. CR LF is not counted.
TEST(LineLength, CountsTheCanonicalDigits) {
    EXPECT_EQ(lineLength({1, 2, 1}), 5);
    EXPECT_EQ(lineLength({10, 12, 1}), 7);
    EXPECT_EQ(lineLength({100000, 1000, 999}), 15);
}

// The longest line of the old set, 100000 1000 999, gives 2000 0 also when read as T = 99: a
// reader one byte short passed it.
TEST(CutLastDigit, ChangesTheAnswerOnlyWhereNoCheapestPairSurvives) {
    struct Row {
        Load load;
        bool changes;
    };
    // For 65 20 10, two large cost 40 and one large with 4 small costs 60; at T = 1 the mixed pair
    // costs 24 and wins. A tie counts as no change: for 49 13 12 both 1 0 and 0 13 cost 13 once T
    // is read as 1, so the real answer is still among the cheapest.
    const Row rows[] = {
        {{100000, 1000, 999}, false},  // T = 99: large carriers still cheaper per unit
        {{100000, 1000, 100}, true},   // T = 10: small carriers cheaper
        {{65, 20, 10}, true},          // T = 1: one large and 4 small, not two large
        {{7, 12, 1}, false},           // T would be 0: nothing of its own to read
        {{49, 14, 12}, true},          // 1 0, but 0 13 alone at T = 1
        {{49, 13, 12}, false},         // 1 0, tied with 0 13 at T = 1: a cut reader may pass
        {{100000, 1000, 76}, false},   // all small at T = 76 and at T = 7
    };
    for (const Row& row : rows) {
        EXPECT_EQ(cutLastDigitChangesTheAnswer(row.load), row.changes)
            << row.load.n << " " << row.load.b << " " << row.load.t;
    }
}

TEST(LoadsNextToBounds, HoldEachBoundAndItsNeighboursOutsideTheBand) {
    const std::vector<long long>& loads = loadsNextToBounds();
    // A binary search means something only on a sorted list, so if the order check at the end
    // fails, the results of these lookups cannot be relied on either.
    auto has = [&](long long n) { return std::binary_search(loads.begin(), loads.end(), n); };
    for (long long n : {1, 2, 3, 9, 10, 11, 99, 100, 101, 199, 200, 201, 255, 256, 257, 999, 1000,
                        1001, 1023, 1024, 1025, 8191, 8192, 8193, 9999, 10000, 99999, 100000})
        EXPECT_TRUE(has(n)) << n;
    // These fail for different reasons: 0 and 100001 are neighbours of a bound but outside the
    // limits; 6, 12 and 150 are next to no bound; 10001, 16384, 19999, 20000 and 65536 are at or
    // next to one but inside the band.
    for (long long n : {0, 6, 12, 150, 10001, 16384, 19999, 20000, 65536, 100001})
        EXPECT_FALSE(has(n)) << n;
    EXPECT_TRUE(std::is_sorted(loads.begin(), loads.end()));
}

}  // namespace
}  // namespace coverage
