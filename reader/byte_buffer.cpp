// Block reading, single-byte hand-out and the fast scan for the end of a token.
#include "reader/byte_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Large enough that a long token from a pipe costs few reads (a widened pipe holds this much).
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Tokens above this size keep spare room behind their bytes, so that quoting one in a message
// (a prefix, a suffix and the stream's name) does not copy it a second time.
constexpr std::size_t kLargeToken = 4096;
constexpr std::size_t kQuoteRoom = 256;
constexpr std::size_t kLargePagesWorthIt = std::size_t{1} << 22;
constexpr std::size_t kBoundedGrowth = std::size_t{1} << 20;
constexpr std::size_t kSteepGrowth = 16;

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool isTokenTerminator(unsigned char byte) {
    return byte == 9 || byte == 10 || byte == 13 || byte == 32 || byte == 0xFF;
}

// Whether any of the eight bytes may end a token: a byte below 0x21 or a byte 0xFF. Bytes that
// pass are checked one by one, so this only has to be true for every real terminator.
bool mayHoldTerminator(std::uint64_t word) {
    const std::uint64_t lowByte = (word - kOnes * 0x21) & ~word & kHighBits;
    const std::uint64_t fullByte = (~word - kOnes) & word & kHighBits;
    return (lowByte | fullByte) != 0;
}

// The first terminator in [from, to), or `to`. Eight bytes are tested at once; a word that may
// hold a terminator is then examined byte by byte.
const unsigned char* findTerminator(const unsigned char* from, const unsigned char* to) {
    // Four words at a time while no terminator is near: the common case of a long token.
    while (to - from >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, from, sizeof words);
        if (mayHoldTerminator(words[0]) || mayHoldTerminator(words[1]) ||
            mayHoldTerminator(words[2]) || mayHoldTerminator(words[3])) {
            break;
        }
        from += 32;
    }
    while (from < to) {
        if (to - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, sizeof word);
            if (!mayHoldTerminator(word)) {
                from += 8;
                continue;
            }
            for (const unsigned char* wordEnd = from + 8; from < wordEnd; ++from) {
                if (isTokenTerminator(*from)) return from;
            }
            continue;
        }
        if (isTokenTerminator(*from)) return from;
        ++from;
    }
    return to;
}

// Asks the kernel to back a large buffer with large pages before it is filled: touching a
// gigabyte page by page costs far more than copying it.
void adviseLargePages(std::string& token) {
#ifdef __linux__
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(token.data());
    const std::uintptr_t end = begin + token.capacity();
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint only
    }
#else
    (void)token;
#endif
}

// Lets a pipe hold a whole block, so that a long token arrives in few reads and the writer is
// switched with less often. A hint only: a pipe that cannot grow stays as it is, and one that is
// larger already is never shrunk.
void widenPipe(std::FILE* handle) {
#if defined(__linux__) && defined(F_SETPIPE_SZ)
    const int descriptor = fileno(handle);
    struct stat status;
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode)) {
        const int wanted = static_cast<int>(kBlockSize);
        const int current = ::fcntl(descriptor, F_GETPIPE_SZ);
        if (current >= 0 && current < wanted) ::fcntl(descriptor, F_SETPIPE_SZ, wanted);
    }
#else
    (void)handle;
#endif
}

}  // namespace

std::size_t ByteBuffer::bytesLeft(std::FILE* handle, std::size_t buffered) const {
#ifndef _WIN32
    const int descriptor = fileno(handle);
    struct stat status;
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
        if (at >= 0 && status.st_size >= at) {
            return static_cast<std::size_t>(status.st_size - at) + buffered;
        }
    }
#else
    (void)handle;
    (void)buffered;
#endif
    return kUnknownSize;
}

void ByteBuffer::appendToToken(std::FILE* handle, std::string& token, const unsigned char* run,
                               std::size_t length, std::size_t bufferedAfterRun) const {
    const std::size_t needed = token.size() + length;
    const std::size_t room = needed > kLargeToken ? kQuoteRoom : 0;
    if (needed + room > token.capacity()) {
        const std::size_t doubled = std::max(2 * token.capacity(), needed + room);
        bool reserved = false;
        if (needed > kBoundedGrowth) {
            // Each growth copies the token into fresh memory, and touching fresh memory is what
            // costs. In a regular file the rest of the data bounds the token, so that much is
            // reserved at once; from a pipe the reservation grows steeply, so only few copies
            // are made. Never less than doubling: a file that grows while it is read must not
            // make every block a copy of the whole token. Reserved memory that is never touched
            // costs nothing, and when so much cannot be reserved, plain doubling goes on.
            const std::size_t left = bytesLeft(handle, bufferedAfterRun);
            std::size_t wanted = doubled;
            if (left != kUnknownSize) {
                if (left < token.max_size() - needed - room) {
                    wanted = std::max(needed + left + room, doubled);
                }
            } else {
                widenPipe(handle);
                if (token.capacity() < token.max_size() / kSteepGrowth) {
                    wanted = std::max(kSteepGrowth * token.capacity(), doubled);
                }
            }
            if (wanted != doubled) {
                try {
                    token.reserve(wanted);
                    reserved = true;
                } catch (const std::bad_alloc&) {
                }
            }
        }
        if (!reserved) token.reserve(doubled);
        if (token.capacity() >= kLargePagesWorthIt) adviseLargePages(token);
    }
    token.append(reinterpret_cast<const char*>(run), length);
}

void ByteBuffer::reset() {
    position_ = 0;
    length_ = 0;
    endSeen_ = false;
}

bool ByteBuffer::refill(std::FILE* handle) {
    position_ = 0;
    length_ = 0;
    if (endSeen_ || handle == nullptr) {
        endSeen_ = true;
        return false;
    }
    if (!data_) data_.reset(new unsigned char[kBlockSize]);
#ifndef _WIN32
    // The descriptor gives whatever is available at once, so a pipe or terminal is not waited on
    // beyond the bytes already there. Nothing reads the handle through its own buffer.
    const int descriptor = fileno(handle);
    if (descriptor >= 0) {
        for (;;) {
            const ssize_t got = ::read(descriptor, data_.get(), kBlockSize);
            if (got > 0) {
                length_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got < 0 && errno == EINTR) continue;
            // The end of the data, or a read error, which counts as the end.
            endSeen_ = true;
            return false;
        }
    }
#endif
    length_ = std::fread(data_.get(), 1, kBlockSize, handle);
    if (length_ == 0) endSeen_ = true;
    return length_ > 0;
}

int ByteBuffer::refillAndRead(std::FILE* handle) {
    if (!refill(handle)) return kEndOfData;
    return data_[position_++];
}

int ByteBuffer::readTokenRest(std::FILE* handle, std::string& token) {
    for (;;) {
        if (position_ == length_ && !refill(handle)) return kEndOfData;
        const unsigned char* from = data_.get() + position_;
        const unsigned char* to = data_.get() + length_;
        const unsigned char* end = findTerminator(from, to);
        if (end != from) {
            appendToToken(handle, token, from, static_cast<std::size_t>(end - from),
                          static_cast<std::size_t>(to - end));
        }
        position_ = static_cast<std::size_t>(end - data_.get());
        if (end == to) continue;
        const unsigned char terminator = *end;
        // A 0xFF byte ends a token like the end of the data and, unlike a blank, is consumed.
        if (terminator == 0xFF) ++position_;
        return terminator;
    }
}
