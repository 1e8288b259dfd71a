// In-process tests of what returns normally: a fresh stream, destruction, toText, and
// stringToLongLong on accepted texts.
#include "reader/in_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(InStream, FreshStreamIsUnbound) {
    // The fields have no initialisers in the class, so these values come from the constructor's
    // list alone; a field dropped there would leave a pointer or flag indeterminate.
    const InStream stream;
    EXPECT_EQ(stream.handle, nullptr);
    EXPECT_EQ(stream.streamName, "");
    EXPECT_EQ(stream.role, StreamMode::Input);
    EXPECT_FALSE(stream.isOpen);
    EXPECT_FALSE(stream.onStandardHandle);
    EXPECT_FALSE(stream.strictMode);
}

TEST(InStream, UnboundStreamReadsAsEndOfData) {
    InStream stream;
    // Nothing has been attached, so the handle passed down to the byte layer is null, and that
    // must read as the end of the data.
    EXPECT_EQ(stream.readByte(), InStream::kEndOfData);
    EXPECT_TRUE(stream.atFileEnd());
    EXPECT_TRUE(stream.atDataEnd());
    // The end's low eight bits are 0xFF, not 13, so atLineEnd gives it back and returns false.
    EXPECT_FALSE(stream.atLineEnd());
}

TEST(InStream, DestroyingAStreamOnStandardInputLeavesItOpen) {
    {
        // The inner block ends the stream's life before the descriptor is checked below.
        InStream stream;
        stream.attach(stdin, StreamMode::Input);
        EXPECT_TRUE(stream.isOpen);
        EXPECT_TRUE(stream.onStandardHandle);
        EXPECT_EQ(stream.streamName, "stdin");
    }
    // F_GETFD yields -1 for a closed descriptor, so any other result shows that standard input
    // outlived the stream.
    EXPECT_NE(::fcntl(fileno(stdin), F_GETFD), -1);
}

TEST(ToText, DecimalText) {
    const struct {
        std::int32_t value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {7, "7"},
        {-3, "-3"},
        {100000, "100000"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    // The minimum is the edge case: its magnitude, 2147483648, does not fit in 32 signed bits, so
    // negating it as an int32 would overflow.
    for (const auto& row : rows) EXPECT_EQ(toText(row.value), row.text) << row.text;
}

TEST(StringToLongLong, AcceptedTexts) {
    const struct {
        const char* text;
        std::int64_t value;
    } rows[] = {
        {"0", 0},
        {"-5", -5},
        {"7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647LL - 1},
        {"2147483648", 2147483648LL},
        {"999999999999999999", 999999999999999999LL},    // 18 digits: no print-back check
        {"-999999999999999999", -999999999999999999LL},  // 19 bytes with the sign
        {"1000000000000000000", 1000000000000000000LL},  // 19 digits
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775807", -std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    // A refused text would end the run through finish instead of failing one expectation.
    InStream stream;  // never reported on: every text is accepted
    for (const auto& row : rows)
        EXPECT_EQ(stringToLongLong(stream, row.text), row.value) << row.text;
}

}  // namespace
