// One count of an answer line, read from a byte source without ever holding more than a short
// prefix of its token: a hostile output may hold a token of any size, and a count that fits in
// 32 bits is at most 11 bytes long, so the prefix decides the reading and shows enough of the
// token in a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace checker {

// What a byte source yields at the real end of its data; every other value is a byte 0..255.
constexpr int endOfData = -1;

// The bytes that separate counts. Every other byte, 0x1A and 0xFF included, belongs to a token.
inline bool isBlank(int byte) { return byte == 9 || byte == 10 || byte == 13 || byte == 32; }

// How many bytes of a token are kept and shown.
constexpr std::size_t keptTokenBytes = 32;

struct TokenPrefix {
    std::string bytes;       // the token's first bytes, at most keptTokenBytes of them
    bool truncated = false;  // the token goes on beyond `bytes`
};

// Reads the token that begins with the next byte (not a blank, not the end of the data) up to
// the blank or the end that follows it, or until more than keptTokenBytes bytes were seen; in
// that case the rest of the token stays unread. The blank that ends the token is consumed.
TokenPrefix readTokenPrefix(const std::function<int()>& nextByte);

enum class CountKind { Value, NotInteger, NotInt32 };

struct CountReading {
    CountKind kind = CountKind::NotInteger;
    int32_t value = 0;  // meaningful only for CountKind::Value
};

// A count is an integer in canonical decimal form: an optional "-", then digits without a
// leading zero, except for the text "0" itself ("-0", "007" and "+5" are no integers).
// An integer text outside the signed 32-bit range, or longer than any such value, is NotInt32.
CountReading classifyCount(const TokenPrefix& token);

// The token between double quotes, each byte outside the printable ASCII range and each quote
// or backslash escaped (\x00, \", \\), so that a verdict stays one readable line; "..." after
// the closing quote marks a truncated token.
std::string quoteToken(const TokenPrefix& token);

}  // namespace checker
