// Reading and classifying one count token: canonical integers, the 32-bit range, hostile bytes,
// and that a long token is never read beyond its kept prefix.
#include "checker/count_token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checker {
namespace {

// A byte source over a fixed text; counts how many bytes were taken.
struct TextSource {
    // The bytes that next hands out in order, embedded NULs included, since the length comes from
    // the string and not from a terminator.
    std::string text;
    // Index of the next byte and also the number of bytes taken so far, which is how the tests
    // below see how far the reader went.
    std::size_t position = 0;
    int next() {
        // The end does not move position, so further calls keep giving endOfData and the count of
        // taken bytes stays right.
        if (position == text.size()) return endOfData;
        // The cast keeps bytes from 0x80 up non-negative. Where char is signed, 0xFF would
        // otherwise come out as -1, and a negative value stands for the end of the data.
        return static_cast<unsigned char>(text[position++]);
    }
    // The lambda holds a pointer to this object, so the source must outlive the returned function,
    // and reading through it advances this position.
    std::function<int()> asFunction() {
        return [this] { return next(); };
    }
};

// One token with the results expected from both classifyCount and quoteToken.
struct ClassifyRow {
    const char* name;
    std::string bytes;  // the token followed by whatever comes after it
    CountKind kind;
    // Compared only when kind is Value; the other rows hold 0 as a filler.
    int32_t value;
    // Includes the surrounding quotes, the escapes, and the "..." that follows the closing quote
    // when the token was cut.
    std::string quoted;
};

TEST(CountToken, ReadsAndClassifiesCounts) {
    // Forty digits exceed the 32 bytes that are kept, so the quoted form shows 32 sevens and
    // "...". A leading minus or zero takes one of those places and leaves 31 sevens.
    const std::string digits40(40, '7');
    const std::vector<ClassifyRow> rows = {
        {"zero", "0", CountKind::Value, 0, "\"0\""},
        {"plain", "13", CountKind::Value, 13, "\"13\""},
        {"negative", "-1", CountKind::Value, -1, "\"-1\""},
        {"int32 max", "2147483647", CountKind::Value, 2147483647, "\"2147483647\""},
        {"int32 min", "-2147483648", CountKind::Value, INT32_MIN, "\"-2147483648\""},
        {"ends at space", "25 0", CountKind::Value, 25, "\"25\""},
        {"ends at tab", "25\t", CountKind::Value, 25, "\"25\""},
        {"ends at CR", "25\r\n", CountKind::Value, 25, "\"25\""},
        {"ends at LF", "25\n", CountKind::Value, 25, "\"25\""},
        {"above int32", "2147483648", CountKind::NotInt32, 0, "\"2147483648\""},
        {"below int32", "-2147483649", CountKind::NotInt32, 0, "\"-2147483649\""},
        {"twelve digits", "100000000000", CountKind::NotInt32, 0, "\"100000000000\""},
        {"int64 max", "9223372036854775807", CountKind::NotInt32, 0, "\"9223372036854775807\""},
        {"beyond int64", "99999999999999999999999", CountKind::NotInt32, 0,
         "\"99999999999999999999999\""},
        {"long digits shortened", digits40, CountKind::NotInt32, 0,
         "\"" + std::string(32, '7') + "\"..."},
        {"long negative shortened", "-" + digits40, CountKind::NotInt32, 0,
         "\"-" + std::string(31, '7') + "\"..."},
        {"exactly the kept length", std::string(32, '9'), CountKind::NotInt32, 0,
         "\"" + std::string(32, '9') + "\""},
        {"exponent", "1e5", CountKind::NotInteger, 0, "\"1e5\""},
        {"plus sign", "+5", CountKind::NotInteger, 0, "\"+5\""},
        {"minus zero", "-0", CountKind::NotInteger, 0, "\"-0\""},
        {"double zero", "00", CountKind::NotInteger, 0, "\"00\""},
        {"leading zero", "007", CountKind::NotInteger, 0, "\"007\""},
        {"lone minus", "-", CountKind::NotInteger, 0, "\"-\""},
        {"double minus", "--5", CountKind::NotInteger, 0, "\"--5\""},
        {"trailing minus", "5-", CountKind::NotInteger, 0, "\"5-\""},
        {"decimal point", "1.0", CountKind::NotInteger, 0, "\"1.0\""},
        {"NUL inside",
         std::string("1\0"
                     "2",
                     3),
         CountKind::NotInteger, 0, "\"1\\x002\""},
        {"NUL alone", std::string(1, '\0'), CountKind::NotInteger, 0, "\"\\x00\""},
        {"0xFF is a token byte", "12\xff", CountKind::NotInteger, 0, "\"12\\xff\""},
        {"0x1A is a token byte", "12\x1a", CountKind::NotInteger, 0, "\"12\\x1a\""},
        {"vertical tab is a token byte", "1\x0b", CountKind::NotInteger, 0, "\"1\\x0b\""},
        {"quote and backslash escaped", "a\"b\\c", CountKind::NotInteger, 0, "\"a\\\"b\\\\c\""},
        {"high bytes escaped", "\x80\xc3\xa9", CountKind::NotInteger, 0, "\"\\x80\\xc3\\xa9\""},
        {"leading zeros of a long token", "0" + digits40, CountKind::NotInteger, 0,
         "\"0" + std::string(31, '7') + "\"..."},
        {"letter after the kept prefix", std::string(32, '1') + "x", CountKind::NotInt32, 0,
         "\"" + std::string(32, '1') + "\"..."},
    };
    for (const auto& row : rows) {
        // Each row gets a fresh source, so reading starts at position 0.
        TextSource source{row.bytes};
        const TokenPrefix token = readTokenPrefix(source.asFunction());
        const CountReading reading = classifyCount(token);
        EXPECT_EQ(reading.kind, row.kind) << row.name;
        if (row.kind == CountKind::Value) {
            EXPECT_EQ(reading.value, row.value) << row.name;
        }
        // The quoting is checked for valid counts too, not just for the rejected tokens.
        EXPECT_EQ(quoteToken(token), row.quoted) << row.name;
    }
}

// The reader can tell that "42" is over only by taking the byte after it, so that blank is gone
// for whoever reads next.
TEST(CountToken, ConsumesTheEndingBlankOnly) {
    TextSource source{"42 7"};
    EXPECT_EQ(readTokenPrefix(source.asFunction()).bytes, "42");
    EXPECT_EQ(source.position, 3u);  // "42" and the blank; "7" is still to come
}

TEST(CountToken, NeverReadsFarIntoAHugeToken) {
    // 1048576 digits without a blank, so only the length limit can stop the reader.
    TextSource source{std::string(1 << 20, '5')};
    const TokenPrefix token = readTokenPrefix(source.asFunction());
    EXPECT_TRUE(token.truncated);
    EXPECT_EQ(token.bytes.size(), keptTokenBytes);
    // One byte past the kept prefix is needed to tell a token of exactly the kept length from a
    // longer one.
    EXPECT_EQ(source.position, keptTokenBytes + 1);
}

}  // namespace
}  // namespace checker
