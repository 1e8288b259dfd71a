// The byte layer on real handles: a regular file, a pipe, and a memory stream without a
// descriptor; a file that grows or is truncated while it is read.
#include "reader/byte_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

enum class Source { File, Pipe, MemoryStream };

// A handle over some bytes, and whatever keeps it fed.
struct Holder {
    std::FILE* handle = nullptr;
    std::thread writer;  // feeds a pipe, which holds less than a long row
    std::string memory;  // the bytes behind a memory stream

    ~Holder() {
        if (handle != nullptr) std::fclose(handle);
        if (writer.joinable()) writer.join();
    }
};

std::unique_ptr<Holder> holding(Source source, const std::string& bytes) {
    auto holder = std::make_unique<Holder>();
    switch (source) {
        case Source::File:
            holder->handle = std::tmpfile();
            std::fwrite(bytes.data(), 1, bytes.size(), holder->handle);
            std::rewind(holder->handle);
            break;
        case Source::Pipe: {
            int ends[2];
            if (::pipe(ends) != 0) return holder;
            holder->handle = ::fdopen(ends[0], "rb");
            holder->writer = std::thread([bytes, writeEnd = ends[1]] {
                std::size_t done = 0;
                while (done < bytes.size()) {
                    const ssize_t wrote =
                        ::write(writeEnd, bytes.data() + done, bytes.size() - done);
                    if (wrote <= 0) break;
                    done += static_cast<std::size_t>(wrote);
                }
                ::close(writeEnd);
            });
            break;
        }
        case Source::MemoryStream:
            // fmemopen gives a handle with no descriptor, which is read through the handle itself.
            holder->memory = bytes;
            holder->handle = fmemopen(holder->memory.data(), holder->memory.size(), "rb");
            break;
    }
    return holder;
}

class ByteBufferTest : public ::testing::TestWithParam<Source> {
  protected:
    void SetUp() override { bytes.reset(); }
    ByteBuffer bytes;
};

TEST_P(ByteBufferTest, ReadsPushesBackAndStaysAtTheEnd) {
    const auto holder = holding(GetParam(), std::string("a\xff", 2));
    std::FILE* handle = holder->handle;
    EXPECT_EQ(bytes.read(handle), 'a');
    bytes.unread('a');
    EXPECT_EQ(bytes.read(handle), 'a');
    EXPECT_EQ(bytes.read(handle), 0xFF);  // a data byte, not the end
    EXPECT_FALSE(bytes.endSeen());
    EXPECT_EQ(bytes.read(handle), ByteBuffer::kEndOfData);
    EXPECT_TRUE(bytes.endSeen());
    bytes.unread(ByteBuffer::kEndOfData);  // nothing to give back
    EXPECT_EQ(bytes.read(handle), ByteBuffer::kEndOfData);
}

TEST_P(ByteBufferTest, EmptyDataIsTheEnd) {
    const auto holder = holding(GetParam(), "");
    EXPECT_EQ(bytes.read(holder->handle), ByteBuffer::kEndOfData);
    EXPECT_TRUE(bytes.endSeen());
}

// Tokens that cross block boundaries and end at every kind of terminator.
TEST_P(ByteBufferTest, TokenUpToEachTerminator) {
    const std::string longRun(3000000, '7');  // longer than two blocks
    const struct {
        const char* name;
        std::string data;
        std::string token;
        int terminator;
        int nextRead;
    } rows[] = {
        {"one byte", "1 x", "1", ' ', ' '},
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
        {"long run then 0xFF last", longRun + "\xff", longRun, 0xFF, ByteBuffer::kEndOfData},
        {"long run to the end", longRun, longRun, ByteBuffer::kEndOfData, ByteBuffer::kEndOfData},
    };
    for (const auto& row : rows) {
        const auto holder = holding(GetParam(), row.data);
        bytes.reset();
        ASSERT_EQ(bytes.read(holder->handle), row.data[0] & 0xFF) << row.name;
        const ByteBuffer::Token token = bytes.readToken(holder->handle);
        EXPECT_FALSE(token.outOfMemory) << row.name;
        EXPECT_EQ(token.terminator, row.terminator) << row.name;
        EXPECT_TRUE(token.bytes == row.token) << row.name << ": " << token.bytes.size() << " bytes";
        EXPECT_EQ(bytes.read(holder->handle), row.nextRead) << row.name;
    }
}

// A terminator at every offset within and around one eight-byte word.
TEST_P(ByteBufferTest, TerminatorAtEveryOffset) {
    for (const char terminator : {' ', '\t', '\n', '\r', '\xff'}) {
        for (std::size_t length = 1; length < 40; ++length) {
            const std::string run(length, '5');
            const auto holder = holding(GetParam(), run + terminator + "9");
            bytes.reset();
            ASSERT_EQ(bytes.read(holder->handle), '5');
            const ByteBuffer::Token token = bytes.readToken(holder->handle);
            EXPECT_EQ(token.terminator, terminator & 0xFF) << length;
            EXPECT_EQ(token.bytes, run) << length;
            EXPECT_EQ(bytes.read(holder->handle), terminator == '\xff' ? '9' : terminator & 0xFF);
        }
    }
}

// Beyond the kept length a token's bytes are handed on in order and never kept.
TEST_P(ByteBufferTest, TokenBeyondTheKeptLengthIsStreamed) {
    const std::string longRun(3000000, '8');
    const std::string twenty(20, '1');
    const struct {
        const char* name;
        std::string data;
        std::string token;
        bool streamed;
        int terminator;
        int nextRead;
    } rows[] = {
        {"short", "12 x", "12", false, ' ', ' '},
        {"exactly the kept length", twenty + " x", twenty, false, ' ', ' '},
        {"one byte more", twenty + "1\tx", twenty + "1", true, '\t', '\t'},
        {"kept length at the end", twenty, twenty, false, ByteBuffer::kEndOfData,
         ByteBuffer::kEndOfData},
        {"long run then space", longRun + " x", longRun, true, ' ', ' '},
        {"long run then 0xFF", longRun + "\xff" + "x", longRun, true, 0xFF, 'x'},
        {"long run to the end", longRun, longRun, true, ByteBuffer::kEndOfData,
         ByteBuffer::kEndOfData},
    };
    for (const auto& row : rows) {
        const auto holder = holding(GetParam(), row.data);
        bytes.reset();
        ASSERT_EQ(bytes.read(holder->handle), row.data[0] & 0xFF) << row.name;
        std::string handedOn;
        std::size_t parts = 0;
        const ByteBuffer::StreamedToken token =
            bytes.readToken(holder->handle, 20, [&](std::string_view part) {
                handedOn.append(part);
                ++parts;
            });
        EXPECT_EQ(token.streamed, row.streamed) << row.name;
        EXPECT_EQ(token.terminator, row.terminator) << row.name;
        EXPECT_TRUE((row.streamed ? handedOn : std::string(token.bytes)) == row.token) << row.name;
        EXPECT_EQ(row.streamed ? token.bytes.size() : handedOn.size(), 0u) << row.name;
        EXPECT_EQ(bytes.read(holder->handle), row.nextRead) << row.name;
        if (row.token.size() > (std::size_t{1} << 20)) {
            EXPECT_GT(parts, 2u) << row.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handles, ByteBufferTest,
                         ::testing::Values(Source::File, Source::Pipe, Source::MemoryStream),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             switch (info.param) {
                                 case Source::File:
                                     return "File";
                                 case Source::Pipe:
                                     return "Pipe";
                                 case Source::MemoryStream:
                                     break;
                             }
                             return "MemoryStream";
                         });

// A file changed by another writer while it is read: bytes written behind it are read on, and
// a file truncated behind the read position ends the data there, with no signal.
TEST(ByteBuffer, FileThatGrowsIsReadOn) {
    std::FILE* file = std::tmpfile();
    std::fputs("12345", file);
    std::fflush(file);
    std::rewind(file);
    ByteBuffer bytes;
    bytes.reset();
    ASSERT_EQ(bytes.read(file), '1');
    // Another writer has a file offset of its own, as a second opening of the file gives.
    const std::string path = "/proc/self/fd/" + std::to_string(fileno(file));
    std::FILE* appender = std::fopen(path.c_str(), "ab");
    ASSERT_NE(appender, nullptr);
    std::fputs("678 x", appender);
    std::fclose(appender);
    const ByteBuffer::Token token = bytes.readToken(file);
    EXPECT_EQ(token.bytes, "12345678");
    EXPECT_EQ(token.terminator, ' ');
    EXPECT_EQ(bytes.read(file), ' ');
    EXPECT_EQ(bytes.read(file), 'x');
    EXPECT_EQ(bytes.read(file), ByteBuffer::kEndOfData);
    std::fclose(file);
}

TEST(ByteBuffer, FileTruncatedWhileReadEndsTheData) {
    // Three blocks of a token; the file loses all but its first bytes after the first block.
    const std::string run(3 << 16, '4');
    for (const bool streamed : {false, true}) {
        std::FILE* file = std::tmpfile();
        std::fwrite(run.data(), 1, run.size(), file);
        std::fflush(file);
        std::rewind(file);
        ByteBuffer bytes;
        bytes.reset();
        ASSERT_EQ(bytes.read(file), '4');
        ASSERT_EQ(::ftruncate(fileno(file), 100), 0);
        std::string token;
        int terminator = 0;
        if (streamed) {
            const ByteBuffer::StreamedToken read =
                bytes.readToken(file, 20, [&token](std::string_view part) { token.append(part); });
            terminator = read.terminator;
        } else {
            const ByteBuffer::Token read = bytes.readToken(file);
            token = std::string(read.bytes);
            terminator = read.terminator;
        }
        // The first block was read before the truncation; nothing after it is.
        EXPECT_EQ(token, run.substr(0, 1 << 16)) << (streamed ? "streamed" : "held");
        EXPECT_EQ(terminator, ByteBuffer::kEndOfData);
        EXPECT_EQ(bytes.read(file), ByteBuffer::kEndOfData);
        std::fclose(file);
    }
}

}  // namespace
