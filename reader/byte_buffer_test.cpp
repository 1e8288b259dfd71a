// The byte layer on real handles: a file with a descriptor, and a memory stream without one.
#include "reader/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

enum class Source { FileWithDescriptor, MemoryStream };

std::FILE* fileHolding(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

// fmemopen gives a handle with no descriptor, which is read through the handle itself.
std::FILE* memoryHolding(const std::string& bytes) {
    static std::string keep;
    keep = bytes;
    return fmemopen(keep.data(), keep.size(), "rb");
}

std::FILE* holding(Source source, const std::string& bytes) {
    return source == Source::FileWithDescriptor ? fileHolding(bytes) : memoryHolding(bytes);
}

class ByteBufferTest : public ::testing::TestWithParam<Source> {};

TEST_P(ByteBufferTest, ReadsPushesBackAndStaysAtTheEnd) {
    std::FILE* handle = holding(GetParam(), std::string("a\xff", 2));
    ByteBuffer bytes;
    EXPECT_EQ(bytes.read(handle), 'a');
    bytes.unread('a');
    EXPECT_EQ(bytes.read(handle), 'a');
    EXPECT_EQ(bytes.read(handle), 0xFF);  // a data byte, not the end
    EXPECT_FALSE(bytes.endSeen());
    EXPECT_EQ(bytes.read(handle), ByteBuffer::kEndOfData);
    EXPECT_TRUE(bytes.endSeen());
    bytes.unread(ByteBuffer::kEndOfData);  // nothing to give back
    EXPECT_EQ(bytes.read(handle), ByteBuffer::kEndOfData);
    std::fclose(handle);
}

// Tokens that cross block boundaries and end at every kind of terminator.
TEST_P(ByteBufferTest, TokenRestUpToEachTerminator) {
    const std::string longRun(300000, '7');  // longer than two blocks
    const struct {
        const char* name;
        std::string data;
        std::string token;
        int terminator;
        int nextRead;
    } rows[] = {
        {"space", "12 x", "12", ' ', ' '},
        {"tab", "12\tx", "12", '\t', '\t'},
        {"line feed", "12\nx", "12", '\n', '\n'},
        {"carriage return", "12\rx", "12", '\r', '\r'},
        {"0xFF is consumed", "12\xffx", "12", 0xFF, 'x'},
        {"end of data", "12", "12", ByteBuffer::kEndOfData, ByteBuffer::kEndOfData},
        {"control bytes belong to it", std::string("1\x00\x01\x0b\x0c\x1a\x7f\xfe\x80 ", 10),
         std::string("1\x00\x01\x0b\x0c\x1a\x7f\xfe\x80", 9), ' ', ' '},
        {"long run then space", longRun + " x", longRun, ' ', ' '},
        {"long run then 0xFF", longRun + "\xff" + "x", longRun, 0xFF, 'x'},
        {"long run to the end", longRun, longRun, ByteBuffer::kEndOfData, ByteBuffer::kEndOfData},
    };
    for (const auto& row : rows) {
        std::FILE* handle = holding(GetParam(), row.data);
        ByteBuffer bytes;
        std::string token;
        EXPECT_EQ(bytes.readTokenRest(handle, token), row.terminator) << row.name;
        EXPECT_EQ(token, row.token) << row.name;
        EXPECT_EQ(bytes.read(handle), row.nextRead) << row.name;
        std::fclose(handle);
    }
}

// A terminator at every offset within and around one eight-byte word.
TEST_P(ByteBufferTest, TerminatorAtEveryOffset) {
    for (const char terminator : {' ', '\t', '\n', '\r', '\xff'}) {
        for (std::size_t length = 0; length < 40; ++length) {
            const std::string run(length, '5');
            std::FILE* handle = holding(GetParam(), run + terminator + "9");
            ByteBuffer bytes;
            std::string token;
            EXPECT_EQ(bytes.readTokenRest(handle, token), terminator & 0xFF) << length;
            EXPECT_EQ(token, run) << length;
            std::fclose(handle);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handles, ByteBufferTest,
                         ::testing::Values(Source::FileWithDescriptor, Source::MemoryStream),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             return info.param == Source::FileWithDescriptor ? "FileWithDescriptor"
                                                                             : "MemoryStream";
                         });

}  // namespace
