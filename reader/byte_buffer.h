// The byte layer under a stream: reads its handle in blocks into a private buffer and hands the
// bytes out one at a time, with one byte of push-back. Reading ahead is invisible from outside for
// a file or a pipe; which byte counts as consumed is decided here exactly as with single reads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class ByteBuffer {
  public:
    // What a read yields once no data is left (or the handle failed). Its low eight bits are
    // 0xFF, so every test on the low bits sees it as a data byte 0xFF.
    static constexpr int kEndOfData = -1;

    // Forgets buffered bytes and the end of the data; used when a stream is (re)bound.
    void reset();

    // The next byte (0..255), or kEndOfData. A null handle has no data.
    int read(std::FILE* handle) {
        if (position_ < length_) return data_[position_++];
        return refillAndRead(handle);
    }

    // Gives back the byte that the last read returned. The end of the data is not given back:
    // the next read meets it again anyway.
    void unread(int byte) {
        if (byte != kEndOfData) --position_;
    }

    // True once a read has met the end of the data.
    bool endSeen() const { return endSeen_; }

    // Appends to `token` every byte up to the first token terminator (tab, LF, CR, space, 0xFF or
    // the end of the data) and returns that terminator. A blank terminator stays unread, so the
    // next read returns it; a 0xFF byte stays consumed; the end of the data yields kEndOfData.
    int readTokenRest(std::FILE* handle, std::string& token);

  private:
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    // Bytes still to come for a regular file (the buffered ones included), else kUnknownSize.
    std::size_t bytesLeft(std::FILE* handle, std::size_t buffered) const;
    void appendToToken(std::FILE* handle, std::string& token, const unsigned char* run,
                       std::size_t length, std::size_t bufferedAfterRun) const;
    int refillAndRead(std::FILE* handle);
    bool refill(std::FILE* handle);

    std::unique_ptr<unsigned char[]> data_;  // allocated at the first read
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool endSeen_ = false;
};
