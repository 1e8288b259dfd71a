// Shrinking: every candidate valid, the failure kept, and a minimal input reached on known
// cases, where a brute force over every smaller input confirms that none fails.
#include "stress/shrink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <tuple>

#include "task/haul_stress_inputs.h"

namespace stress {
namespace {

// The search on this task's inputs, whose known failures have known smallest inputs.
const StressInputs& haul = task::haulStressInputs();
using task::isValid;
using task::smallerLoads;
using task::smallerPrices;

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
        if (b + rest * t < all * t)
            large = 1, small = rest;
        else
            large = 0, small = all;
    } else {
        const long long s = (n % 50 + 3) / 4;
        if (b < s * t)
            large = n / 50 + 1, small = 0;
        else
            large = n / 50, small = s;
    }
    return priceOf(input, large, small) > leastPrice(input);
}

// Fills the load with large carriers and the rest with small ones, comparing nothing.
bool greedyFails(const StressInput& input) {
    const long long s = (input.n % 50 + 3) / 4;
    return priceOf(input, input.n / 50, s) > leastPrice(input);
}

// A per-unit comparison 4nB <= 50nT formed in 32 bits: wrong where 50nT has wrapped negative
// and large carriers are cheaper per unit, which needs n * T above 42.9 million.
bool wrappedComparisonFails(const StressInput& input) {
    const long long right = 50LL * input.n * input.t;
    return right >= (1LL << 31) && right < (1LL << 32) && 4 * input.b < 50 * input.t;
}

// Fails only with n between 20000 and 80000, inside the band no test may hold.
bool bandOnlyFails(const StressInput& input) { return input.n > 20000 && input.n < 80000; }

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
            haul, row.found,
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

// Failures that need a large load stay at one, and are shrunk in prices there; one that shows
// only in the band stays in it, and the shrinking says nothing smaller fails.
TEST(Shrink, AFailureThatNeedsALargeLoadLandsAtOneWithSmallPrices) {
    std::atomic<int> calls{0}, inBand{0};
    const ShrinkResult result = shrink(
        haul, {99999, 1000, 999},
        [&](const StressInput& input) {
            ++calls;
            inBand += input.n > 10000 && input.n < 90000;
            return wrappedComparisonFails(input);
        },
        4);
    EXPECT_EQ(inBand.load(), 0);
    EXPECT_GE(result.input.n, 90000);
    EXPECT_TRUE(wrappedComparisonFails(result.input));
    // The least T that wraps at that load, and the least B above it.
    const long long leastT = ((1LL << 31) + 50LL * result.input.n - 1) / (50LL * result.input.n);
    EXPECT_EQ(result.input.t, leastT) << describe(result.input);
    EXPECT_EQ(result.input.b, leastT + 1) << describe(result.input);
    // Straight there: a few hundred judged inputs, not thousands.
    EXPECT_LT(calls.load(), 400) << describe(result.input);

    const ShrinkResult band = shrink(haul, {50001, 7, 3}, bandOnlyFails, 4);
    EXPECT_EQ(band.input.n, 50001);
    EXPECT_TRUE(bandOnlyFails(band.input));
}

// The search knows no task: a task of its own, with one value per field searched straight down
// (each search from where the one before left the input) and one step of candidates, shrinks
// to the least failing input of each field in turn.
class CountDownInputs final : public StressInputs {
  public:
    StressInput inputAt(std::uint64_t, std::uint64_t) const override { return {}; }
    bool isValid(const StressInput& input) const override {
        return input.n >= 1 && input.b >= 1 && input.t >= 1;
    }
    std::string testBytes(const StressInput& input) const override { return describe(input); }
    long long sizeOf(const StressInput& input) const override { return input.n; }
    bool mayBeATest(const StressInput&) const override { return true; }
    std::string planLine(const StressInput& input) const override { return describe(input); }
    std::optional<std::string> generatedTest(const std::vector<std::string>&) const override {
        return std::nullopt;
    }
    std::vector<std::function<task::ValueSearch(const StressInput&)>> straightSearches()
        const override {
        return {
            [](const StressInput& from) {
                return task::ValueSearch{0, from.b, [from](int b) {
                                             return StressInput{from.n, b, from.t};
                                         }};
            },
            [](const StressInput& from) {
                return task::ValueSearch{0, from.t, [from](int t) {
                                             return StressInput{from.n, from.b, t};
                                         }};
            },
        };
    }
    std::vector<std::function<std::vector<StressInput>(const StressInput&)>> shrinkSteps()
        const override {
        return {[](const StressInput& input) {
            std::vector<StressInput> smaller;
            for (int n = 1; n < input.n; ++n) smaller.push_back({n, input.b, input.t});
            return smaller;
        }};
    }
};

TEST(Shrink, FollowsTheSearchesAndStepsOfTheTaskItIsGiven) {
    const CountDownInputs inputs;
    struct Row {
        const char* name;
        bool (*fails)(const StressInput&);
        StressInput found;
        StressInput shrunk;
    };
    const Row rows[] = {
        {"each field alone",
         [](const StressInput& i) { return i.n >= 7 && i.b >= 30 && i.t >= 5; },
         {900, 800, 700},
         {7, 30, 5}},
        // T's least failing value depends on B: the search of T starts where B's left it.
        {"a bound on T by B",
         [](const StressInput& i) { return i.b >= 40 && i.t >= i.b / 2; },
         {3, 900, 800},
         {1, 40, 20}},
        {"already the least", [](const StressInput& i) { return i.n >= 1; }, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.fails(row.found)) << row.name;
        const ShrinkResult result = shrink(inputs, row.found, row.fails, 3);
        EXPECT_EQ(describe(result.input), describe(row.shrunk)) << row.name;
        EXPECT_FALSE(result.interrupted) << row.name;
        EXPECT_EQ(result.path.empty(), result.steps == 0) << row.name;
        if (!result.path.empty()) {
            EXPECT_EQ(describe(result.path.back()), describe(row.shrunk)) << row.name;
        }
    }
}

TEST(Shrink, StopsWhenAskedAndKeepsTheStepsMade) {
    int calls = 0;
    const ShrinkResult result = shrink(
        haul, {99951, 999, 80}, [&](const StressInput&) { return ++calls, true; }, 1,
        [&] { return calls >= 1; });
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(calls, 1);
    // The one input tried, the middle of the search over T, is kept: the best so far.
    EXPECT_EQ(describe(result.input), "99951 499 40");
}

}  // namespace
}  // namespace stress
