// The task's judgement of an answer pair: a pair of counts (large carriers of 50 units at price B,
// small carriers of 4 units at price T) is right when both counts are non-negative, the pair
// covers the load of n units, and no cheaper covering pair exists; the jury's pair is taken as
// the cheapest. Capacities and prices are 64-bit: two counts up to 2^31 - 1 times 50 or 1000
// overflow 32 bits.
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

enum class Judgement { Accepted, WrongAnswer, JuryFault };

struct Decision {
    Judgement judgement = Judgement::JuryFault;
    std::string message;
};

// Why the jury's own pair cannot be the reference (a negative count, or the load not covered);
// nothing when it can.
std::optional<std::string> juryPairFault(const Load& load, const Pair& jury);

// Judges the contestant's pair against the jury's, which must have passed juryPairFault.
// A covering pair cheaper than the jury's is the jury's fault, not the contestant's.
Decision judgePair(const Load& load, const Pair& jury, const Pair& contestant);

}  // namespace checker
