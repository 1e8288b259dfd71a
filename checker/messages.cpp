// The checker's message texts, built from fixed pieces whose blanks are exact.
#include "checker/messages.h"

namespace checker {

// Joins fixed wording with the names, numbers and ready-made texts that callers pass in. The
// functions share no state and check nothing: a token must arrive already quoted, and a pair
// already written by pairText. Spacing and punctuation are part of the result, because the judge's
// tests compare whole messages.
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

std::string wrongArgumentCountMessage(int given) {
    return "expected 3 arguments (INPUT OUTPUT ANSWER), got " + std::to_string(given);
}

namespace {

// A blank byte by its code, as "#13": the byte itself would break the verdict line.
std::string byteCode(int byte) { return "#" + std::to_string(byte); }

}  // namespace

// The name goes in without an article, unlike in countMissingMessage, because these names are bare
// symbols: "Expected n, but the data ends".
std::string inputValueMissingMessage(const std::string& name) {
    return "Expected " + name + ", but the data ends";
}

// A line feed after the first separator gives "Expected B, but found the blank #10".
std::string inputBlankInsteadOfValueMessage(const std::string& name, int byte) {
    return "Expected " + name + ", but found the blank " + byteCode(byte);
}

std::string inputNotIntegerMessage(const std::string& name, const std::string& quoted) {
    return name + " is not an integer: " + quoted;
}

std::string inputNotInt32Message(const std::string& name, const std::string& quoted) {
    return name + " is not a 32-bit integer: " + quoted;
}

// Both bounds belong to the allowed range, as the square brackets say: the value 0 with bounds 1
// and 100 gives "n is 0, outside [1, 100]".
std::string inputRangeMessage(const std::string& name, int64_t value, int64_t lowest,
                              int64_t highest) {
    return name + " is " + std::to_string(value) + ", outside [" + std::to_string(lowest) + ", " +
           std::to_string(highest) + "]";
}

std::string inputSeparatorMessage(const std::string& name, int byte) {
    const std::string expected = "Expected one space after " + name;
    // This test must come before byteCode, which would print the negative end mark as if it were a
    // blank.
    if (byte < 0) return expected + ", but the data ends";
    return expected + ", but found the blank " + byteCode(byte);
}

std::string inputLineEndMessage() {
    // One operand has to be a std::string, because + cannot join two character pointers.
    return std::string("Expected the line end CR LF right after ") + smallPriceName;
}

std::string inputExtraDataMessage(const std::string& quoted) {
    return "Extra data after the test's line: " + quoted;
}

std::string negativeCountMessage(const std::string& countName, int64_t value) {
    return "The " + countName + " is negative: " + std::to_string(value);
}

// For example, 24 small carriers against 100 units give "The pair 0 24 covers only 96 of 100
// units".
std::string notCoveringMessage(const std::string& pair, int64_t covered, int64_t needed) {
    return "The pair " + pair + " covers only " + std::to_string(covered) + " of " +
           std::to_string(needed) + " units";
}

std::string dearerMessage(const std::string& pair, int64_t price, int64_t leastPrice) {
    return "The pair " + pair + " covers the load at price " + std::to_string(price) +
           ", but the least is " + std::to_string(leastPrice);
}

std::string acceptedMessage(const std::string& pair, int64_t price) {
    return "The pair " + pair + " covers the load at the least price " + std::to_string(price);
}

}  // namespace checker
