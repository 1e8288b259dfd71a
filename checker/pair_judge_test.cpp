// The judgement of a pair: least price accepted (ties included), dearer, not covering, negative,
// counts at the 32-bit limits, the jury's own pair being wrong, and the least price itself.
#include "checker/pair_judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace checker {
namespace {

// Checks judgements against tables of loads and pairs, and the least price against an exhaustive
// search. A row of this type goes through judgePair and has both its judgement and its full
// message compared, while the jury's pairs go through answerFault alone. The tables take the least
// price from leastPriceOf, so its result is tested there as well wherever a message prints it.
struct JudgeRow {
    const char* name;
    // Filled in the order units, large price, small price: {52, 37, 3} is 52 units at prices 37
    // and 3.
    Load load;
    Pair contestant;
    Judgement judgement;
    std::string message;
};

// For {52, 37, 3} the candidates are 13 small carriers for 39, one of each for 40, and two large
// for 74, so 39 is the least. In {5, 2, 1} one large and two small carriers both cost 2, and
// either pair must pass.
TEST(PairJudge, JudgesContestantPairs) {
    const std::vector<JudgeRow> rows = {
        {"same pair",
         {52, 37, 3},
         {0, 13},
         Judgement::Accepted,
         "The pair 0 13 covers the load at the least price 39"},
        {"other pair of the same price",
         {5, 2, 1},
         {0, 2},
         Judgement::Accepted,
         "The pair 0 2 covers the load at the least price 2"},
        {"more capacity at the same price",
         {49, 13, 1},
         {0, 13},
         Judgement::Accepted,
         "The pair 0 13 covers the load at the least price 13"},
        {"dearer",
         {52, 37, 3},
         {1, 1},
         Judgement::WrongAnswer,
         "The pair 1 1 covers the load at price 40, but the least is 39"},
        {"swapped prices pair",
         {101, 1000, 1},
         {3, 0},
         Judgement::WrongAnswer,
         "The pair 3 0 covers the load at price 3000, but the least is 26"},
        {"one unit short",
         {100, 1000, 1},
         {0, 24},
         Judgement::WrongAnswer,
         "The pair 0 24 covers only 96 of 100 units"},
        {"nothing at all",
         {1, 2, 1},
         {0, 0},
         Judgement::WrongAnswer,
         "The pair 0 0 covers only 0 of 1 units"},
        {"negative large",
         {100, 1000, 1},
         {-1, 40},
         Judgement::WrongAnswer,
         "The large count is negative: -1"},
        {"negative small",
         {100, 1000, 1},
         {3, -1},
         Judgement::WrongAnswer,
         "The small count is negative: -1"},
        {"least int32 small",
         {1, 2, 1},
         {1, INT32_MIN},
         Judgement::WrongAnswer,
         "The small count is negative: -2147483648"},
        {"negative small hidden by a huge large",
         {1, 2, 1},
         {INT32_MAX, -1},
         Judgement::WrongAnswer,
         "The small count is negative: -1"},
        {"largest counts do not overflow",
         {1, 1000, 999},
         {INT32_MAX, INT32_MAX},
         Judgement::WrongAnswer,
         "The pair 2147483647 2147483647 covers the load at price 4292819810353, but the least "
         "is 999"},
    };
    for (const auto& row : rows) {
        const Decision decision = judgePair(row.load, leastPriceOf(row.load), row.contestant);
        EXPECT_EQ(decision.judgement, row.judgement) << row.name;
        EXPECT_EQ(decision.message, row.message) << row.name;
    }
}

// The jury's pair is judged by the same rule: a cheapest covering pair, or a fault to report.
TEST(PairJudge, RejectsJuryPairsThatAreNotCheapest) {
    struct Row {
        const char* name;
        Load load;
        Pair jury;
        // Empty when the pair is a cheapest one, otherwise the exact text of the fault.
        std::optional<std::string> fault;
    };
    // For {58, 20, 2} the least is 24: one large carrier leaves 8 units for two small ones, 20 +
    // 4. Three large carriers cover the load too, but cost 60.
    const std::vector<Row> rows = {
        {"cheapest", {52, 37, 3}, {0, 13}, std::nullopt},
        {"tie of the other kind", {5, 2, 1}, {1, 0}, std::nullopt},
        {"covering, but dearer",
         {52, 37, 3},
         {1, 1},
         "The pair 1 1 covers the load at price 40, but the least is 39"},
        {"large carriers only, dearer",
         {58, 20, 2},
         {3, 0},
         "The pair 3 0 covers the load at price 60, but the least is 24"},
        {"exactly covering, cheapest", {54, 37, 3}, {1, 1}, std::nullopt},
        {"short", {55, 37, 3}, {1, 1}, "The pair 1 1 covers only 54 of 55 units"},
        {"negative large", {52, 37, 3}, {-1, 30}, "The large count is negative: -1"},
        {"negative small", {52, 37, 3}, {2, -1}, "The small count is negative: -1"},
    };
    for (const auto& row : rows) {
        // Comparing the optionals checks both whether there is a fault and what it says.
        EXPECT_EQ(answerFault(row.load, leastPriceOf(row.load), row.jury), row.fault) << row.name;
    }
}

// The least price against a search over every pair up to the counts that cover the load alone.
TEST(PairJudge, LeastPriceIsTheMinimumOverAllCoveringPairs) {
    // The zero units are filled in by the loop. A large carrier holds 12.5 times as much as a
    // small one, so 25:2 and 50:4 cost the same per unit, 12:1 and 37:3 favour the large one, and
    // 13:1 and 51:4 the small one.
    const Load prices[] = {{0, 2, 1},  {0, 13, 1},   {0, 37, 3},     {0, 20, 2}, {0, 51, 4},
                           {0, 25, 2}, {0, 1000, 1}, {0, 1000, 999}, {0, 12, 1}, {0, 50, 4}};
    int checked = 0;
    // Taken by value, because the units are overwritten for every n.
    for (Load load : prices) {
        // Running to 260 crosses the multiples of 50 up to 250, where one more large carrier
        // becomes necessary.
        for (int32_t n = 1; n <= 260; ++n) {
            load.units = n;
            int64_t least = INT64_MAX;
            // Both limits round up to the count that covers n alone. Going beyond either adds cost
            // without need, so the search misses no cheaper pair.
            for (int32_t large = 0; large <= (n + 49) / 50; ++large) {
                for (int32_t small = 0; small <= (n + 3) / 4; ++small) {
                    if (capacityOf({large, small}) >= n) {
                        least = std::min(least, priceOf(load, {large, small}));
                    }
                }
            }
            EXPECT_EQ(leastPriceOf(load), least)
                << n << " " << load.largePrice << " " << load.smallPrice;
            // Ten price pairs times 260 loads make 2600 comparisons.
            ++checked;
        }
    }
    // 25000 small carriers at price 1 are far cheaper than 2000 large ones at 1000.
    EXPECT_EQ(leastPriceOf({100000, 1000, 1}), 25000);
    // 2000 large carriers cost 74000. With 1999, the remaining 49 units need 13 small ones, and
    // 73963 + 39 = 74002 is dearer.
    EXPECT_EQ(leastPriceOf({99999, 37, 3}), 74000);
    std::printf("%d loads checked against the search\n", checked);
}

TEST(PairJudge, CapacityAndPriceAreWide) {
    const Pair largest{INT32_MAX, INT32_MAX};
    // One carrier of each kind holds 50 + 4 = 54 units, so the total is 115964116938, far above
    // the 32-bit range.
    EXPECT_EQ(capacityOf(largest), 54 * int64_t(INT32_MAX));
    EXPECT_EQ(priceOf({1, 1000, 999}, largest), 1999 * int64_t(INT32_MAX));
}

}  // namespace
}  // namespace checker
