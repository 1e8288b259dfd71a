// The byte layer under a stream: hands out the bytes of its handle one at a time, with one byte
// of push-back, and reads a whole token at once. Every handle, a regular file as much as a
// pipe, is read in blocks into a private buffer, and a token that crosses blocks is gathered in
// storage of its own. A file is never mapped: a mapped file that another process truncates
// ends its reader with a signal, while a read of a truncated file is simply the end of the data.
// Reading ahead is invisible from outside for a file or a pipe; which byte counts as consumed is
// decided here exactly as with single reads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The bytes of a token that crossed the end of what was buffered: grown without copying where
// the platform can (an anonymous mapping that is remapped larger), else by reallocation.
class TokenStorage {
  public:
    TokenStorage() = default;
    ~TokenStorage();
    TokenStorage(const TokenStorage&) = delete;
    TokenStorage& operator=(const TokenStorage&) = delete;

    // Room for `length` more bytes behind the stored ones, or null when memory runs out.
    unsigned char* tail(std::size_t length);
    // Counts `length` bytes written at tail() as stored.
    void grow(std::size_t length) { size_ += length; }
    // Appends bytes; false when memory runs out.
    bool append(const unsigned char* bytes, std::size_t length);
    void clear() { size_ = 0; }
    // Gives the memory back, the stored bytes with it.
    void release();
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

  private:
    bool reserve(std::size_t capacity);

    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class ByteBuffer {
  public:
    // What a read yields once no data is left (or the handle failed). Its low eight bits are
    // 0xFF, so every test on the low bits sees it as a data byte 0xFF.
    static constexpr int kEndOfData = -1;

    ByteBuffer() = default;
    ~ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Forgets buffered bytes and the end of the data; used when a stream is (re)bound.
    void reset();

    // The next byte (0..255), or kEndOfData. A null handle has no data.
    int read(std::FILE* handle) {
        if (position_ < length_) return region_[position_++];
        return refillAndRead(handle);
    }

    // Gives back the byte that the last read returned. The end of the data is not given back:
    // the next read meets it again anyway.
    void unread(int byte) {
        if (byte != kEndOfData) --position_;
    }

    // True once a read has met the end of the data.
    bool endSeen() const { return endSeen_; }

    // The token whose first byte the last read returned (it must not have been given back):
    // that byte and every one after it up to the first token terminator (tab, LF, CR, space,
    // 0xFF or the end of the data). A blank terminator stays unread, so the next read returns
    // it; a 0xFF byte stays consumed. The view lives until the next operation on this buffer.
    struct Token {
        std::string_view bytes;
        int terminator;    // the terminator byte, or kEndOfData
        bool outOfMemory;  // the token did not fit in memory; `bytes` is then empty
    };
    Token readToken(std::FILE* handle);

    // The same token, but once it is longer than `keepAtMost` bytes it is no longer kept: its
    // bytes, from the first, go to `streamBeyond` in order as they are read, a block at a time,
    // and the result holds no bytes and has `streamed` set. A token of at most `keepAtMost`
    // bytes is returned as readToken returns it. No memory grows with the token.
    struct StreamedToken {
        std::string_view bytes;
        int terminator;
        bool streamed;
    };
    StreamedToken readToken(std::FILE* handle, std::size_t keepAtMost,
                            const std::function<void(std::string_view)>& streamBeyond);

  private:
    bool refill(std::FILE* handle);
    int refillAndRead(std::FILE* handle);
    // The rest of a gathered token read from the descriptor straight into its storage, the
    // bytes after its terminator put into the block; false when memory runs out.
    bool readTokenRestDirectly(int descriptor, Token& token);

    const unsigned char* region_ = nullptr;  // the bytes being handed out
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool endSeen_ = false;

    std::unique_ptr<unsigned char[]> block_;  // allocated at the first block read
    TokenStorage gathered_;
    std::string kept_;  // the first bytes of a token that may still be streamed
};
