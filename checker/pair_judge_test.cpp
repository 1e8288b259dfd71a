// The judgement of a pair: least price accepted (ties included), dearer, not covering, negative,
// counts at the 32-bit limits, and the jury's own pair being wrong.
#include "checker/pair_judge.h"

#include <gtest/gtest.h>

#include <vector>

namespace checker {
namespace {

struct JudgeRow {
    const char* name;
    Load load;
    Pair jury;
    Pair contestant;
    Judgement judgement;
    std::string message;
};

TEST(PairJudge, JudgesContestantPairs) {
    const std::vector<JudgeRow> rows = {
        {"same pair",
         {52, 37, 3},
         {0, 13},
         {0, 13},
         Judgement::Accepted,
         "The pair 0 13 covers the load at the least price 39"},
        {"other pair of the same price",
         {5, 2, 1},
         {1, 0},
         {0, 2},
         Judgement::Accepted,
         "The pair 0 2 covers the load at the least price 2"},
        {"more capacity at the same price",
         {49, 13, 1},
         {1, 0},
         {0, 13},
         Judgement::Accepted,
         "The pair 0 13 covers the load at the least price 13"},
        {"dearer",
         {52, 37, 3},
         {0, 13},
         {1, 1},
         Judgement::WrongAnswer,
         "The pair 1 1 covers the load at price 40, but the least is 39"},
        {"swapped prices pair",
         {101, 1000, 1},
         {0, 26},
         {3, 0},
         Judgement::WrongAnswer,
         "The pair 3 0 covers the load at price 3000, but the least is 26"},
        {"one unit short",
         {100, 1000, 1},
         {0, 25},
         {0, 24},
         Judgement::WrongAnswer,
         "The pair 0 24 covers only 96 of 100 units"},
        {"nothing at all",
         {1, 2, 1},
         {0, 1},
         {0, 0},
         Judgement::WrongAnswer,
         "The pair 0 0 covers only 0 of 1 units"},
        {"negative large",
         {100, 1000, 1},
         {0, 25},
         {-1, 40},
         Judgement::WrongAnswer,
         "The large count is negative: -1"},
        {"negative small",
         {100, 1000, 1},
         {0, 25},
         {3, -1},
         Judgement::WrongAnswer,
         "The small count is negative: -1"},
        {"least int32 small",
         {1, 2, 1},
         {0, 1},
         {1, INT32_MIN},
         Judgement::WrongAnswer,
         "The small count is negative: -2147483648"},
        {"negative small hidden by a huge large",
         {1, 2, 1},
         {0, 1},
         {INT32_MAX, -1},
         Judgement::WrongAnswer,
         "The small count is negative: -1"},
        {"largest counts do not overflow",
         {1, 1000, 999},
         {0, 1},
         {INT32_MAX, INT32_MAX},
         Judgement::WrongAnswer,
         "The pair 2147483647 2147483647 covers the load at price 4292819810353, but the least "
         "is 999"},
        {"cheaper than the jury",
         {52, 37, 3},
         {1, 1},
         {0, 13},
         Judgement::JuryFault,
         "The jury's pair 1 1 costs 40, but the output's pair 0 13 covers the load at price 39"},
    };
    for (const auto& row : rows) {
        const Decision decision = judgePair(row.load, row.jury, row.contestant);
        EXPECT_EQ(decision.judgement, row.judgement) << row.name;
        EXPECT_EQ(decision.message, row.message) << row.name;
    }
}

TEST(PairJudge, RejectsJuryPairsThatAreNoAnswer) {
    struct Row {
        const char* name;
        Load load;
        Pair jury;
        std::optional<std::string> fault;
    };
    const std::vector<Row> rows = {
        {"covering", {52, 37, 3}, {1, 1}, std::nullopt},
        {"exactly covering", {54, 37, 3}, {1, 1}, std::nullopt},
        {"short", {55, 37, 3}, {1, 1}, "The pair 1 1 covers only 54 of 55 units"},
        {"negative large", {52, 37, 3}, {-1, 30}, "The large count is negative: -1"},
        {"negative small", {52, 37, 3}, {2, -1}, "The small count is negative: -1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(juryPairFault(row.load, row.jury), row.fault) << row.name;
    }
}

TEST(PairJudge, CapacityAndPriceAreWide) {
    const Pair largest{INT32_MAX, INT32_MAX};
    EXPECT_EQ(capacityOf(largest), 54 * int64_t(INT32_MAX));
    EXPECT_EQ(priceOf({1, 1000, 999}, largest), 1999 * int64_t(INT32_MAX));
}

}  // namespace
}  // namespace checker
