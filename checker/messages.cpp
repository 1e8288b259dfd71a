// The checker's message texts, built from fixed pieces whose blanks are exact.
#include "checker/messages.h"

namespace checker {

std::string pairText(int64_t large, int64_t small) {
    return std::to_string(large) + " " + std::to_string(small);
}

std::string countMissingMessage(const std::string& countName) {
    return "Expected the " + countName + ", but the data ends";
}

std::string countNotIntegerMessage(const std::string& countName, const std::string& quoted) {
    return "The " + countName + " is not an integer: " + quoted;
}

std::string countNotInt32Message(const std::string& countName, const std::string& quoted) {
    return "The " + countName + " is not a 32-bit integer: " + quoted;
}

std::string extraDataMessage(const std::string& quoted) {
    return "Extra data after the two counts: " + quoted;
}

std::string negativeCountMessage(const std::string& countName, int64_t value) {
    return "The " + countName + " is negative: " + std::to_string(value);
}

std::string notCoveringMessage(const std::string& pair, int64_t covered, int64_t needed) {
    return "The pair " + pair + " covers only " + std::to_string(covered) + " of " +
           std::to_string(needed) + " units";
}

std::string dearerMessage(const std::string& pair, int64_t price, int64_t leastPrice) {
    return "The pair " + pair + " covers the load at price " + std::to_string(price) +
           ", but the least is " + std::to_string(leastPrice);
}

std::string juryDearerMessage(const std::string& juryPair, int64_t juryPrice,
                              const std::string& contestantPair, int64_t contestantPrice) {
    return "The jury's pair " + juryPair + " costs " + std::to_string(juryPrice) +
           ", but the output's pair " + contestantPair + " covers the load at price " +
           std::to_string(contestantPrice);
}

std::string acceptedMessage(const std::string& pair, int64_t price) {
    return "The pair " + pair + " covers the load at the least price " + std::to_string(price);
}

}  // namespace checker
