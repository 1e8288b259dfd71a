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

// The command line: `checker --help` prints helpText on standard output; a wrong command line
// gets one line "checker: <what is wrong>" and usageText on standard error.
inline const char* const programPrefix = "checker: ";
inline const char* const helpOption = "--help";
inline const char* const usageText = "usage: checker INPUT OUTPUT ANSWER | checker --help";
inline const char* const helpText =
    "usage: checker INPUT OUTPUT ANSWER | checker --help\n"
    "Judges one contestant output of the task \"haul\".\n"
    "  INPUT   the test: n B T with single spaces, then CR LF, and nothing after it\n"
    "  OUTPUT  the contestant's answer: the large count and the small count\n"
    "  ANSWER  the jury's answer, which must be a cheapest covering pair\n"
    "Prints one verdict line on standard output. Exit codes:\n"
    "  0 OK    a covering pair at the least price\n"
    "  1 WA    a negative count, the load not covered, or a dearer pair\n"
    "  2 PE    the output is no pair of two 32-bit integers, or cannot be opened\n"
    "  3 FAIL  the jury's fault, naming (input) or (answer); also a wrong command line\n";
std::string wrongArgumentCountMessage(int given);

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

// The values of a test, as messages name them.
inline const char* const unitsName = "n";
inline const char* const largePriceName = "B";
inline const char* const smallPriceName = "T";

// Faults of the test input; `name` is one of the three above.
std::string inputValueMissingMessage(const std::string& name);
std::string inputBlankInsteadOfValueMessage(const std::string& name, int byte);
std::string inputNotIntegerMessage(const std::string& name, const std::string& quoted);
std::string inputNotInt32Message(const std::string& name, const std::string& quoted);
std::string inputRangeMessage(const std::string& name, int64_t value, int64_t lowest,
                              int64_t highest);
std::string inputSeparatorMessage(const std::string& name, int byte);  // byte may be endOfData
std::string inputLineEndMessage();
std::string inputExtraDataMessage(const std::string& quoted);

// Judging faults; `leastPrice` is always the one the checker computed from the test.
std::string negativeCountMessage(const std::string& countName, int64_t value);
std::string notCoveringMessage(const std::string& pair, int64_t covered, int64_t needed);
std::string dearerMessage(const std::string& pair, int64_t price, int64_t leastPrice);
std::string acceptedMessage(const std::string& pair, int64_t price);

}  // namespace checker
