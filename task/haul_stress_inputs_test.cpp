// The inputs of a stress run: valid, reproducible from seed and index, exhaustive over the
// small loads first, and reaching every family and the large loads afterwards.
#include "task/haul_stress_inputs.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "generator/price_family.h"

namespace task {
namespace {

// Checks the inputs of a stress run from drawing to shrinking: the limits and the bytes of an
// input, the mix of small and random loads by index, the dependence on seed and index alone, and
// the order and bounds of the shrink candidates. The seeds are fixed, so the counts compared with
// thresholds are the same on every run and cannot fail by chance. This helper gives an input as "n
// B T", both for messages and as the text that inputs are compared by.
std::string describe(const StressInput& input) {
    return std::to_string(input.n) + " " + std::to_string(input.b) + " " + std::to_string(input.t);
}

TEST(StressInput, ValidityFollowsTheTaskLimits) {
    struct Row {
        const char* name;
        StressInput input;
        bool valid;
    };
    // Each invalid row breaks exactly one limit, so a dropped condition in isValid shows up under
    // its own name.
    const Row rows[] = {
        {"smallest", {1, 2, 1}, true},        {"largest", {100000, 1000, 999}, true},
        {"n = 0", {0, 2, 1}, false},          {"n too large", {100001, 2, 1}, false},
        {"T = B", {5, 7, 7}, false},          {"T = 0", {5, 7, 0}, false},
        {"B too large", {5, 1001, 3}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(isValid(row.input), row.valid) << row.name;
}

TEST(StressInput, FormatsTheBytesOfATest) { EXPECT_EQ(formatInput({51, 25, 2}), "51 25 2\r\n"); }

TEST(StressInput, SmallLoadsOncePerFamilyAlternateWithRandomOnesFromTheFirstRun) {
    ASSERT_EQ(exhaustiveInputCount(), 7u * exhaustiveLoads);
    // Must keep the order of the drawing code's own list of ratio families, since the family is
    // picked by position % 7.
    const haul_generator::PriceFamily families[] = {
        haul_generator::PriceFamily::Below12,     haul_generator::PriceFamily::At12,
        haul_generator::PriceFamily::Above12,     haul_generator::PriceFamily::At12Half,
        haul_generator::PriceFamily::Above12Half, haul_generator::PriceFamily::At13,
        haul_generator::PriceFamily::Above13,
    };
    int randomAbove100 = 0;
    for (std::uint64_t index = 0; index < 2 * exhaustiveInputCount(); ++index) {
        const StressInput input = inputAt(7, index);
        ASSERT_TRUE(isValid(input)) << index;
        // Odd indices are the random inputs; they are only counted here, as they follow no fixed
        // load or family.
        if (index % 2 == 1) {
            randomAbove100 += input.n > 100;
            continue;
        }
        // Families change fastest: index 16 is position 8, which gives n = 8 / 7 + 1 = 2 and the
        // family at 8 % 7 = 1, At12.
        const std::uint64_t position = index / 2;
        EXPECT_EQ(input.n, static_cast<int>(position / 7) + 1) << index;
        EXPECT_TRUE(haul_generator::familyContains(families[position % 7], {input.b, input.t}))
            << index << ": " << describe(input);
    }
    // Among the first ten runs already: the random loads are drawn from the whole range.
    EXPECT_GT(randomAbove100, static_cast<int>(exhaustiveInputCount()) / 2);
    int earlyRandom = 0;
    for (std::uint64_t index = 1; index < 10; index += 2) earlyRandom += inputAt(7, index).n > 100;
    EXPECT_GT(earlyRandom, 0);
}

TEST(StressInput, TheSeedAndIndexAloneDecideTheInput) {
    std::set<std::string> bySeedOne, bySeedTwo;
    // Runs past index 1400, where the small loads end, so both the alternating part and the purely
    // random part are covered.
    for (std::uint64_t index = 0; index < 3000; ++index) {
        EXPECT_EQ(inputAt(1, index), inputAt(1, index)) << index;
        bySeedOne.insert(describe(inputAt(1, index)));
        bySeedTwo.insert(describe(inputAt(2, index)));
    }
    EXPECT_NE(bySeedOne, bySeedTwo);
    // Fixed values: the engine, its seeding and the mapping of its output are the same with
    // every compiler and standard library.
    EXPECT_EQ(describe(inputAt(1, 0)), "1 9 6");
    EXPECT_EQ(describe(inputAt(1, 1)), "831 936 72");
    // The first even index after the small loads: 1400 / 2 = 700 is no longer below 7 * 100, so it
    // draws a random load like the odd ones. A change in the order or number of draws changes
    // these values, and with them what an existing seed stands for.
    EXPECT_EQ(describe(inputAt(1, 1400)), "96596 467 37");
    EXPECT_EQ(describe(inputAt(1, 1401)), "9127 398 57");
}

TEST(StressInput, RandomInputsReachLargeLoadsDecidingRemaindersAndSmallPrices) {
    int large = 0, decidingRemainder = 0, smallPrices = 0, remainderEdge = 0, random = 0;
    // From here on even indices are random too, so the shares below are taken over random inputs
    // alone.
    for (std::uint64_t index = 2 * exhaustiveInputCount();
         index < 2 * exhaustiveInputCount() + 4000; ++index) {
        const StressInput input = inputAt(3, index);
        ASSERT_TRUE(isValid(input)) << index << ": " << describe(input);
        ++random;
        large += input.n >= 90000;
        const int remainder = input.n % 50;
        decidingRemainder += remainder <= 4 || remainder >= 45;
        smallPrices += input.t <= 10;
        // Rounds remainder / 4 up, as the drawing code does: 15 gives 18 / 4 = 4, so B may be 4T -
        // 1, 4T or 4T + 1. Remainder 0 gives s = 0, which has no edge and is not counted.
        const int s = (remainder + 3) / 4;
        remainderEdge += s > 0 && input.b >= s * input.t - 1 && input.b <= s * input.t + 1;
    }
    // A quarter of the loads are drawn from 90000 up, half moved to a deciding remainder, half
    // of the price pairs have T <= 10.
    EXPECT_GT(large, random / 5);
    // About 60% is expected: the half that is moved, and 10 remainders of 50 by chance in the
    // other half.
    EXPECT_GT(decidingRemainder, random / 2);
    EXPECT_GT(smallPrices, random / 3);
    // Below the quarter that tries an edge pair, because some draws are refused and fall back to a
    // family's pair. At remainder 49, s = 13 and only T = 1 with B = 12 or T = 2 with B = 25 keeps
    // 2B <= 25T.
    EXPECT_GT(remainderEdge, random / 6);
}

TEST(ShrinkCandidates, NoLoadCandidateIsInTheBandAndABandInputLeavesItFirst) {
    for (const StressInput& input :
         {StressInput{99999, 37, 3}, StressInput{90000, 37, 3}, StressInput{10001, 5, 2}}) {
        for (const StressInput& candidate : smallerLoads(input)) {
            EXPECT_FALSE(candidate.n > 10000 && candidate.n < 90000)
                << describe(input) << " -> " << describe(candidate);
        }
    }
    // Candidates are ranked by being outside the band first and by size second, so a larger load
    // such as 90051, with the same remainder modulo 100, still counts as better than 50051.
    const std::vector<StressInput> fromBand = smallerLoads({50051, 37, 3});
    ASSERT_FALSE(fromBand.empty());
    bool large = false;
    for (const StressInput& candidate : fromBand) {
        EXPECT_FALSE(candidate.n > 10000 && candidate.n < 90000) << describe(candidate);
        large = large || candidate.n >= 90000;
    }
    EXPECT_TRUE(large) << "a load in the band may move up to the large loads";
}

TEST(ShrinkCandidates, CandidatesAreValidSmallerAndBestFirst) {
    // All four loads lie outside the band; from inside it a candidate may have a greater n, and
    // the check that n falls would not hold.
    for (const StressInput& input : {StressInput{1, 2, 1}, StressInput{51, 25, 2},
                                     StressInput{100000, 1000, 999}, StressInput{150, 3, 2}}) {
        const std::vector<StressInput> loads = smallerLoads(input);
        for (std::size_t i = 0; i < loads.size(); ++i) {
            EXPECT_TRUE(isValid(loads[i]));
            EXPECT_LT(loads[i].n, input.n);
            EXPECT_EQ(loads[i].b, input.b);
            EXPECT_EQ(loads[i].t, input.t);
            if (i > 0) {
                // Strict, so it rules out duplicates as well as a wrong order.
                EXPECT_LT(loads[i - 1].n, loads[i].n);
            }
        }
        const std::vector<StressInput> prices = smallerPrices(input);
        for (std::size_t i = 0; i < prices.size(); ++i) {
            EXPECT_TRUE(isValid(prices[i]));
            EXPECT_EQ(prices[i].n, input.n);
            // Prices are compared by B first, so T may grow while B falls: 12 11 is a valid step
            // down from 25 2.
            EXPECT_LT(std::tie(prices[i].b, prices[i].t), std::tie(input.b, input.t));
            if (i > 0) {
                EXPECT_LT(std::tie(prices[i - 1].b, prices[i - 1].t),
                          std::tie(prices[i].b, prices[i].t));
            }
        }
    }
    // The least load and the least price pair have nothing below them, so both steps must return
    // an empty list rather than the input itself.
    EXPECT_TRUE(smallerLoads({1, 2, 1}).empty());
    EXPECT_TRUE(smallerPrices({7, 2, 1}).empty());
}

}  // namespace
}  // namespace task
