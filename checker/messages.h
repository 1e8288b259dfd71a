// Every text the checker prints: the verdict messages of its own (the reading library adds its
// own messages for malformed test inputs) and the usage line. Numbers come in as 64-bit values,
// since prices and capacities of contestant counts exceed 32 bits.
#pragma once

#include <cstdint>
#include <string>

namespace checker {

// Which of the two counts of an answer line a message talks about.
inline const char* const largeCountName = "large count";
inline const char* const smallCountName = "small count";

// Written on standard error when the command line is wrong.
inline const char* const usageText = "usage: checker INPUT OUTPUT ANSWER";

// The stream names that the verdict line appends to a jury failure.
inline const char* const inputStreamName = "input";
inline const char* const outputStreamName = "output";
inline const char* const answerStreamName = "answer";

// A pair of counts as written in messages: "0 13".
std::string pairText(int64_t large, int64_t small);

// Reading faults; `quoted` is a token as quoteToken renders it.
std::string countMissingMessage(const std::string& countName);
std::string countNotIntegerMessage(const std::string& countName, const std::string& quoted);
std::string countNotInt32Message(const std::string& countName, const std::string& quoted);
std::string extraDataMessage(const std::string& quoted);

// Judging faults.
std::string negativeCountMessage(const std::string& countName, int64_t value);
std::string notCoveringMessage(const std::string& pair, int64_t covered, int64_t needed);
std::string dearerMessage(const std::string& pair, int64_t price, int64_t leastPrice);
std::string juryDearerMessage(const std::string& juryPair, int64_t juryPrice,
                              const std::string& contestantPair, int64_t contestantPrice);
std::string acceptedMessage(const std::string& pair, int64_t price);

}  // namespace checker
