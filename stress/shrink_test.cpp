// Shrinking: every candidate valid, the failure kept, and a minimal input reached on known
// cases, where a brute force over every smaller input confirms that none fails.
#include "stress/shrink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <tuple>

namespace stress {
namespace {

long long priceOf(const StressInput& input, long long large, long long small) {
    return large * input.b + small * input.t;
}

long long leastPrice(const StressInput& input) {
    long long best = -1;
    for (long long large = 0; large <= (input.n + 49) / 50; ++large) {
        const long long rest = std::max(0LL, input.n - 50 * large);
        const long long price = priceOf(input, large, (rest + 3) / 4);
        if (best < 0 || price < best) best = price;
    }
    return best;
}

// The closed form that never tries one large carrier fewer than n / 50: wrong for some loads
// with 12T < B <= 12.5T.
bool closedFormFails(const StressInput& input) {
    const long long n = input.n, b = input.b, t = input.t;
    long long large, small;
    if (4 * b > 50 * t) {
        const long long all = (n + 3) / 4, rest = n >= 50 ? (n - 50 + 3) / 4 : 0;
        if (b + rest * t < all * t) large = 1, small = rest; else large = 0, small = all;
    } else {
        const long long s = (n % 50 + 3) / 4;
        if (b < s * t) large = n / 50 + 1, small = 0; else large = n / 50, small = s;
    }
    return priceOf(input, large, small) > leastPrice(input);
}

// Fills the load with large carriers and the rest with small ones, comparing nothing.
bool greedyFails(const StressInput& input) {
    const long long s = (input.n % 50 + 3) / 4;
    return priceOf(input, input.n / 50, s) > leastPrice(input);
}

// The smallest failing input by n, then B, then T, among loads up to maxLoad.
StressInput smallestFailing(bool (*fails)(const StressInput&), int maxLoad) {
    for (int n = 1; n <= maxLoad; ++n) {
        for (int b = 2; b <= 1000; ++b) {
            for (int t = 1; t < b; ++t) {
                if (fails({n, b, t})) return {n, b, t};
            }
        }
    }
    return {0, 0, 0};
}

TEST(Shrink, KeepsTheFailureTriesOnlyValidInputsAndEndsWhereNoStepFails) {
    struct Row {
        const char* name;
        bool (*fails)(const StressInput&);
        StressInput found;
        bool globallySmallest;
    };
    // The greedy form's smallest failing input, 5 3 2, needs other prices at a smaller load;
    // from 99999 37 3 the shrinking ends at 9 2 1, which no single step makes smaller.
    const Row rows[] = {
        {"closed form, large load", closedFormFails, {99951, 999, 80}, true},
        {"closed form, medium load", closedFormFails, {4646, 37, 3}, false},
        {"greedy, large load", greedyFails, {99999, 37, 3}, false},
        {"greedy, small prices", greedyFails, {1949, 5, 2}, false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.fails(row.found)) << row.name;
        std::mutex mutex;
        std::vector<StressInput> invalid;
        std::atomic<int> calls{0};
        const ShrinkResult result = shrink(
            row.found,
            [&](const StressInput& input) {
                ++calls;
                if (!isValid(input)) {
                    std::lock_guard<std::mutex> lock(mutex);
                    invalid.push_back(input);
                }
                return row.fails(input);
            },
            4);
        EXPECT_TRUE(invalid.empty()) << row.name << ": " << describe(invalid.front());
        EXPECT_TRUE(row.fails(result.input)) << row.name;
        EXPECT_EQ(result.attempts, calls.load()) << row.name;
        EXPECT_GT(result.steps, 0) << row.name;
        for (const StressInput& smaller : smallerLoads(result.input))
            EXPECT_FALSE(row.fails(smaller)) << row.name << ": " << describe(smaller);
        for (const StressInput& smaller : smallerPrices(result.input))
            EXPECT_FALSE(row.fails(smaller)) << row.name << ": " << describe(smaller);
        if (row.globallySmallest) {
            const StressInput smallest = smallestFailing(row.fails, result.input.n);
            EXPECT_EQ(describe(result.input), describe(smallest)) << row.name;
        }
    }
}

TEST(Shrink, CandidatesAreValidSmallerAndBestFirst) {
    for (const StressInput& input : {StressInput{1, 2, 1}, StressInput{51, 25, 2},
                                     StressInput{100000, 1000, 999}, StressInput{150, 3, 2}}) {
        const std::vector<StressInput> loads = smallerLoads(input);
        for (std::size_t i = 0; i < loads.size(); ++i) {
            EXPECT_TRUE(isValid(loads[i]));
            EXPECT_LT(loads[i].n, input.n);
            EXPECT_EQ(loads[i].b, input.b);
            EXPECT_EQ(loads[i].t, input.t);
            if (i > 0) {
                EXPECT_LT(loads[i - 1].n, loads[i].n);
            }
        }
        const std::vector<StressInput> prices = smallerPrices(input);
        for (std::size_t i = 0; i < prices.size(); ++i) {
            EXPECT_TRUE(isValid(prices[i]));
            EXPECT_EQ(prices[i].n, input.n);
            EXPECT_LT(std::tie(prices[i].b, prices[i].t), std::tie(input.b, input.t));
            if (i > 0) {
                EXPECT_LT(std::tie(prices[i - 1].b, prices[i - 1].t),
                          std::tie(prices[i].b, prices[i].t));
            }
        }
    }
    EXPECT_TRUE(smallerLoads({1, 2, 1}).empty());
    EXPECT_TRUE(smallerPrices({7, 2, 1}).empty());
}

TEST(Shrink, StopsWhenAskedAndKeepsTheStepsMade) {
    int calls = 0;
    const ShrinkResult result = shrink(
        {99951, 999, 80}, [&](const StressInput&) { return ++calls, true; }, 1,
        [&] { return calls >= 1; });
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(describe(result.input), "1 999 80");
}

}  // namespace
}  // namespace stress
