// Bounded reading and classification of one count token.
#include "checker/count_token.h"

namespace checker {

namespace {

// The longest decimal text of a signed 32-bit value: "-2147483648".
constexpr std::size_t longestInt32Text = 11;

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool isIntegerText(const std::string& text) {
    const std::size_t firstDigit = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Refuses an empty text and a lone "-", and keeps the index in the leading-zero test below
    // inside the text.
    if (firstDigit == text.size()) return false;
    for (std::size_t i = firstDigit; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
    }
    // "0" passes, while "-0" fails because its first digit is at 1, and "013" because its size is
    // 3.
    if (text[firstDigit] == '0') return firstDigit == 0 && text.size() == 1;
    return true;
}

}  // namespace

TokenPrefix readTokenPrefix(const std::function<int()>& nextByte) {
    TokenPrefix token;
    for (;;) {
        const int byte = nextByte();
        if (byte == endOfData || isBlank(byte)) return token;
        // Tested only after a further byte has arrived, so a token of exactly 32 bytes is not
        // marked truncated; the 33rd byte is consumed and dropped.
        if (token.bytes.size() == keptTokenBytes) {
            token.truncated = true;
            return token;
        }
        token.bytes.push_back(char(byte));
    }
}

CountReading classifyCount(const TokenPrefix& token) {
    if (!isIntegerText(token.bytes)) return {CountKind::NotInteger, 0};
    // An unsigned text of 11 digits gets past this length test and is refused by the range test
    // below.
    if (token.truncated || token.bytes.size() > longestInt32Text) return {CountKind::NotInt32, 0};

    const bool negative = token.bytes[0] == '-';
    int64_t magnitude = 0;  // at most 10 digits here, so no overflow
    for (std::size_t i = negative ? 1 : 0; i < token.bytes.size(); ++i) {
        magnitude = magnitude * 10 + (token.bytes[i] - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // The 64-bit value lets "-2147483648" through, though its magnitude 2147483648 exceeds
    // INT32_MAX.
    if (value < INT32_MIN || value > INT32_MAX) return {CountKind::NotInt32, 0};
    return {CountKind::Value, int32_t(value)};
}

std::string quoteToken(const TokenPrefix& token) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char signedByte : token.bytes) {
        // Where char is signed, 0xFF would be negative and the shift below would give a negative
        // index into hexDigits.
        const auto byte = static_cast<unsigned char>(signedByte);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += char(byte);
        } else if (byte >= 0x20 && byte < 0x7f) {
            quoted += char(byte);
        } else {
            quoted += "\\x";
            // High half first: 0x1A gives "1", then "a".
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 15];
        }
    }
    quoted += '"';
    if (token.truncated) quoted += "...";
    return quoted;
}

}  // namespace checker
