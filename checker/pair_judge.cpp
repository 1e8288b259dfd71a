// Judging a pair of counts against the load and the jury's pair.
#include "checker/pair_judge.h"

#include "checker/messages.h"

namespace checker {

namespace {

// The first reason why a pair is no answer at all, if there is one.
std::optional<std::string> pairFault(const Load& load, const Pair& pair) {
    if (pair.large < 0) return negativeCountMessage(largeCountName, pair.large);
    if (pair.small < 0) return negativeCountMessage(smallCountName, pair.small);
    if (capacityOf(pair) < load.units) {
        return notCoveringMessage(pairText(pair.large, pair.small), capacityOf(pair), load.units);
    }
    return std::nullopt;
}

}  // namespace

int64_t capacityOf(const Pair& pair) {
    return largeCapacity * pair.large + smallCapacity * pair.small;
}

int64_t priceOf(const Load& load, const Pair& pair) {
    return int64_t(load.largePrice) * pair.large + int64_t(load.smallPrice) * pair.small;
}

std::optional<std::string> juryPairFault(const Load& load, const Pair& jury) {
    return pairFault(load, jury);
}

Decision judgePair(const Load& load, const Pair& jury, const Pair& contestant) {
    if (auto fault = pairFault(load, contestant)) return {Judgement::WrongAnswer, *fault};

    const std::string pair = pairText(contestant.large, contestant.small);
    const int64_t price = priceOf(load, contestant);
    const int64_t leastPrice = priceOf(load, jury);
    if (price > leastPrice) return {Judgement::WrongAnswer, dearerMessage(pair, price, leastPrice)};
    if (price < leastPrice) {
        return {Judgement::JuryFault,
                juryDearerMessage(pairText(jury.large, jury.small), leastPrice, pair, price)};
    }
    return {Judgement::Accepted, acceptedMessage(pair, price)};
}

}  // namespace checker
