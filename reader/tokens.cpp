// Tokens and integers: one token at a time, canonical decimal integers within 64 and 32 bits, and
// closed ranges.
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "reader/in_stream.h"
#include "reader/messages.h"

namespace {

constexpr int kFileEndMark = 26;
constexpr std::size_t kLongestIntegerText = 20;
constexpr std::size_t kLongestUncheckedText = 18;  // cannot leave 64 bits unnoticed

bool isBlank(int byte) { return byte == 9 || byte == 10 || byte == 13 || byte == 32; }

enum class IntegerForm { Valid, NotInteger, NotInt64 };

// Checks the canonical form and converts. Every byte of the text counts: a NUL byte is no digit.
IntegerForm parseInteger(std::string_view text, std::int64_t& value) {
    static constexpr std::string_view kLeast = "-9223372036854775808";
    if (text == kLeast) {
        value = std::numeric_limits<std::int64_t>::min();
        return IntegerForm::Valid;
    }
    const std::size_t length = text.size();
    if (length == 0 || length > kLongestIntegerText) return IntegerForm::NotInteger;

    // A lone "-" is a digit position, and so no integer.
    const bool negative = length >= 2 && text[0] == '-';
    std::uint64_t magnitude = 0;  // wraps modulo 2^64; the print-back below catches that
    std::size_t leadingZeros = 0;
    bool seenNonZero = false;
    for (std::size_t i = negative ? 1 : 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < '0' || byte > '9') return IntegerForm::NotInteger;
        magnitude = magnitude * 10 + (byte - '0');
        if (!seenNonZero) {
            if (byte == '0') {
                ++leadingZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    if (magnitude >> 63) return IntegerForm::NotInteger;
    // Only "0" itself may begin with a zero: no "-0", "00" or "007".
    if (leadingZeros > 0 && (magnitude != 0 || negative || leadingZeros >= 2)) {
        return IntegerForm::NotInteger;
    }
    const std::int64_t magnitudeValue = static_cast<std::int64_t>(magnitude);
    value = negative ? -magnitudeValue : magnitudeValue;
    if (length <= kLongestUncheckedText) return IntegerForm::Valid;
    // 20 digits may have wrapped past 2^64 back below 2^63: then the value does not print back.
    return std::to_string(value) == text ? IntegerForm::Valid : IntegerForm::NotInt64;
}

}  // namespace

std::string toText(std::int32_t value) { return std::to_string(value); }

std::int64_t stringToLongLong(InStream& stream, const std::string& text) {
    std::int64_t value = 0;
    switch (parseInteger(text, value)) {
        case IntegerForm::Valid:
            return value;
        case IntegerForm::NotInteger:
            stream.finish(Outcome::PresentationError,
                          messages::kExpectedInteger + text + messages::kFoundSuffix);
        case IntegerForm::NotInt64:
            break;
    }
    stream.finish(Outcome::PresentationError,
                  messages::kExpectedInt64 + text + messages::kFoundSuffix);
}

void InStream::expectTokenStart() {
    if (!strictMode) skipBlanks();
    const int first = readByte();
    // 0x1A ends the data only where a token would begin; later in a token it is an ordinary byte.
    if ((first & 0xFF) == 0xFF || first == kFileEndMark) {
        finish(Outcome::PresentationError, messages::kTokenExpectedAtEnd);
    }
    if (isBlank(first)) finish(Outcome::PresentationError, messages::kTokenExpectedAtBlank);
}

std::string_view InStream::readTokenView() {
    expectTokenStart();
    const ByteBuffer::Token token = bytes_.readToken(handle);
    // The gathered bytes are given back by now, and with them the memory the message needs.
    if (token.outOfMemory) finish(Outcome::PresentationError, messages::kTokenTooLargeForMemory);
    return token.bytes;
}

std::string InStream::readTokenText() {
    const std::string_view token = readTokenView();
    try {
        return std::string(token);
    } catch (const std::bad_alloc&) {
        finish(Outcome::PresentationError, messages::kTokenTooLargeForMemory);
    }
}

void InStream::failQuotingToken(const char* prefix, std::string_view token) {
    // The token is written from where it lies: a huge one is never copied into the message.
    finishParts(Outcome::PresentationError, prefix, token, messages::kFoundSuffix);
}

std::int32_t InStream::readInt32() {
    expectTokenStart();
    // A token longer than any integer text is no integer, whatever comes after it: its verdict
    // is written while it is read, so that no token, however large, is held in memory.
    std::optional<VerdictStart> verdict;
    const ByteBuffer::StreamedToken read =
        bytes_.readToken(handle, kLongestIntegerText, [this, &verdict](std::string_view part) {
            if (!verdict)
                verdict = beginVerdict(Outcome::PresentationError, messages::kExpectedInteger);
            writeVerdictPart(part);
        });
    if (read.streamed) endVerdict(*verdict, messages::kFoundSuffix);
    const std::string_view token = read.bytes;
    std::int64_t value = 0;
    switch (parseInteger(token, value)) {
        case IntegerForm::Valid:
            break;
        case IntegerForm::NotInteger:
            failQuotingToken(messages::kExpectedInteger, token);
        case IntegerForm::NotInt64:
            failQuotingToken(messages::kExpectedInt64, token);
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        failQuotingToken(messages::kExpectedInt32, token);
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t InStream::readInt(std::int32_t lowerBound, std::int32_t upperBound,
                               const std::string& name) {
    const std::int32_t value = readInt32();
    // The bounds are not compared with each other: with lower above upper every value fails.
    if (lowerBound <= value && value <= upperBound) return value;
    std::string message;
    if (name.empty()) {
        message.append(messages::kRangeInteger).append(toText(value));
        message.append(messages::kRangeViolates);
    } else {
        message.append(messages::kRangeNamedInteger).append(name);
        message.append(messages::kRangeEqualsTo).append(toText(value));
        message.append(messages::kRangeNamedViolates);
    }
    message.append(toText(lowerBound)).append(messages::kRangeSeparator);
    message.append(toText(upperBound)).append(messages::kRangeClose);
    finish(Outcome::PresentationError, std::move(message));
}
