// Judging a pair of counts against the load and the least price.
#include "checker/pair_judge.h"

#include <algorithm>

#include "checker/messages.h"

namespace checker {

// Weighs pairs of carrier counts against a load in 64-bit arithmetic. leastPriceOf finds the price
// to reach, answerFault reports the first rule a pair breaks, and judgePair turns that into a
// decision with its message. Nothing is stored between calls, so the least price passed in must
// come from the same load.
int64_t capacityOf(const Pair& pair) {
    return largeCapacity * pair.large + smallCapacity * pair.small;
}

int64_t priceOf(const Load& load, const Pair& pair) {
    return int64_t(load.largePrice) * pair.large + int64_t(load.smallPrice) * pair.small;
}

int64_t leastPriceOf(const Load& load) {
    const int64_t units = load.units;
    // Rounds up: 101 units give 150 / 50 = 3.
    const int64_t mostLarge = (units + largeCapacity - 1) / largeCapacity;
    int64_t least = INT64_MAX;
    for (int64_t large = 0; large <= mostLarge; ++large) {
        // Three large carriers overshoot 101 units by 49; without the clamp the small count would
        // go negative and lower the price.
        const int64_t rest = std::max<int64_t>(0, units - largeCapacity * large);
        const int64_t small = (rest + smallCapacity - 1) / smallCapacity;
        least = std::min(least, priceOf(load, {int32_t(large), int32_t(small)}));
    }
    return least;
}

std::optional<std::string> answerFault(const Load& load, int64_t leastPrice, const Pair& pair) {
    // The signs go first, since a huge large count could cover the load and hide a negative small
    // one.
    if (pair.large < 0) return negativeCountMessage(largeCountName, pair.large);
    if (pair.small < 0) return negativeCountMessage(smallCountName, pair.small);
    const std::string text = pairText(pair.large, pair.small);
    if (capacityOf(pair) < load.units) {
        return notCoveringMessage(text, capacityOf(pair), load.units);
    }
    // No covering pair is cheaper than the least price, so only a dearer one is wrong.
    if (priceOf(load, pair) != leastPrice) {
        return dearerMessage(text, priceOf(load, pair), leastPrice);
    }
    return std::nullopt;
}

Decision judgePair(const Load& load, int64_t leastPrice, const Pair& contestant) {
    if (auto fault = answerFault(load, leastPrice, contestant)) {
        return {Judgement::WrongAnswer, *fault};
    }
    return {Judgement::Accepted,
            acceptedMessage(pairText(contestant.large, contestant.small), leastPrice)};
}

}  // namespace checker
