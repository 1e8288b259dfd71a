// The task's judgement of an answer pair: a pair of counts (large carriers of 50 units at price B,
// small carriers of 4 units at price T) is right when both counts are non-negative, the pair
// covers the load of n units, and no cheaper covering pair exists. The least price is computed
// from the test itself; the jury's pair must reach it too. Capacities and prices are 64-bit: two
// counts up to 2^31 - 1 times 50 or 1000 overflow 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace checker {

constexpr int64_t largeCapacity = 50;
constexpr int64_t smallCapacity = 4;

// One test: the load and the two prices.
struct Load {
    int32_t units = 0;       // n
    int32_t largePrice = 0;  // B
    int32_t smallPrice = 0;  // T
};

struct Pair {
    int32_t large = 0;
    int32_t small = 0;
};

int64_t capacityOf(const Pair& pair);
int64_t priceOf(const Load& load, const Pair& pair);

// The least price of a covering pair. A cheapest pair never has more large carriers than
// ceil(n / 50) (that many cover the load alone), and with a given large count the fewest small
// carriers that cover the rest are the cheapest: at most ceil(n / 50) + 1 = 2001 steps.
int64_t leastPriceOf(const Load& load);

enum class Judgement { Accepted, WrongAnswer };

struct Decision {
    Judgement judgement = Judgement::WrongAnswer;
    std::string message;
};

// Why a pair is not a cheapest covering pair (a negative count, the load not covered, a dearer
// price); nothing when it is one. The jury's pair must pass this, whatever the output holds.
std::optional<std::string> answerFault(const Load& load, int64_t leastPrice, const Pair& pair);

// Judges the contestant's pair against the least price.
Decision judgePair(const Load& load, int64_t leastPrice, const Pair& contestant);

}  // namespace checker
