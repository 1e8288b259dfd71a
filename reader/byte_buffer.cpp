// Block reading, single-byte hand-out and the fast scan for the end of a token.
#include "reader/byte_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// What one read asks for: a block this small stays in the processor's caches while it is
// scanned and handed on, which is worth more than fewer reads.
constexpr std::size_t kBlockSize = std::size_t{1} << 16;

// What a pipe that carries a long token is let hold: the writer then seldom waits for the
// reader, which takes it a block at a time.
constexpr std::size_t kPipeSize = std::size_t{1} << 20;

// Gathered tokens start with this much room and double; above kLargePagesWorthIt the kernel is
// asked for large pages, since touching a gigabyte page by page costs more than filling it.
constexpr std::size_t kFirstStorage = std::size_t{1} << 16;
constexpr std::size_t kLargePagesWorthIt = std::size_t{1} << 22;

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
#ifdef __SSE2__
    // 64 bytes at a time while no terminator is near, the common case of a long token: a byte
    // below 0x21 is one whose unsigned maximum with 0x21 differs from it.
    const __m128i least = _mm_set1_epi8(0x21);
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    while (to - from >= 64) {
        __m128i found = _mm_setzero_si128();
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
            const __m128i low =
                _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, least), bytes), full);
            found = _mm_or_si128(found, _mm_or_si128(low, _mm_cmpeq_epi8(bytes, full)));
        }
        if (_mm_movemask_epi8(found) != 0) break;
        from += 64;
    }
#endif
    // Four words at a time while no terminator is near.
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

// Lets a pipe hold kPipeSize bytes, so that the writer of a long token is switched with less
// often. A hint only: a pipe that cannot grow stays as it is, and one that is
// larger already is never shrunk.
void widenPipe(std::FILE* handle) {
#if defined(__linux__) && defined(F_SETPIPE_SZ)
    const int descriptor = fileno(handle);
    struct stat status;
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode)) {
        const int wanted = static_cast<int>(kPipeSize);
        const int current = ::fcntl(descriptor, F_GETPIPE_SZ);
        if (current >= 0 && current < wanted) ::fcntl(descriptor, F_SETPIPE_SZ, wanted);
    }
#else
    (void)handle;
#endif
}

// Backs [data, data + length) with large pages where the kernel offers them; a hint only.
void adviseLargePages(unsigned char* data, std::size_t length) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (length >= kLargePagesWorthIt) ::madvise(data, length, MADV_HUGEPAGE);
#else
    (void)data;
    (void)length;
#endif
}

std::size_t pageSize() {
#ifndef _WIN32
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

}  // namespace

TokenStorage::~TokenStorage() { release(); }

void TokenStorage::release() {
    if (data_ != nullptr) {
#ifdef __linux__
        ::munmap(data_, capacity_);
#else
        std::free(data_);
#endif
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool TokenStorage::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    std::size_t wanted = std::max(capacity_ == 0 ? kFirstStorage : 2 * capacity_, capacity);
    if (wanted < capacity) return false;  // doubling overflowed
    const std::size_t page = pageSize();
    if (wanted > static_cast<std::size_t>(-1) - page) return false;
    wanted = (wanted + page - 1) / page * page;
#ifdef __linux__
    // A mapping grows by moving its pages, never by copying them: a huge token is never held
    // twice, not even for a moment.
    void* grown = data_ == nullptr ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return false;
#else
    void* grown = std::realloc(data_, wanted);
    if (grown == nullptr) return false;
#endif
    data_ = static_cast<unsigned char*>(grown);
    capacity_ = wanted;
    adviseLargePages(data_, capacity_);
    return true;
}

unsigned char* TokenStorage::tail(std::size_t length) {
    if (length > static_cast<std::size_t>(-1) - size_ || !reserve(size_ + length)) return nullptr;
    return data_ + size_;
}

bool TokenStorage::append(const unsigned char* bytes, std::size_t length) {
    if (length == 0) return true;
    unsigned char* to = tail(length);
    if (to == nullptr) return false;
    std::memcpy(to, bytes, length);
    size_ += length;
    return true;
}

void ByteBuffer::reset() {
    region_ = nullptr;
    position_ = 0;
    length_ = 0;
    endSeen_ = false;
    gathered_.release();
}

bool ByteBuffer::refill(std::FILE* handle) {
    position_ = 0;
    length_ = 0;
    if (endSeen_ || handle == nullptr) {
        endSeen_ = true;
        return false;
    }
    if (!block_) block_.reset(new unsigned char[kBlockSize]);
    region_ = block_.get();
#ifndef _WIN32
    // The descriptor gives whatever is available at once, so a pipe or terminal is not waited on
    // beyond the bytes already there. Nothing reads the handle through its own buffer. A file
    // truncated or rewritten meanwhile gives the bytes it holds at each read, and its end.
    const int descriptor = fileno(handle);
    if (descriptor >= 0) {
        for (;;) {
            const ssize_t got = ::read(descriptor, block_.get(), kBlockSize);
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
    length_ = std::fread(block_.get(), 1, kBlockSize, handle);
    if (length_ == 0) endSeen_ = true;
    return length_ > 0;
}

int ByteBuffer::refillAndRead(std::FILE* handle) {
    if (!refill(handle)) return kEndOfData;
    return region_[position_++];
}

bool ByteBuffer::readTokenRestDirectly(int descriptor, Token& token) {
#ifndef _WIN32
    for (;;) {
        unsigned char* to = gathered_.tail(kBlockSize);
        if (to == nullptr) return false;
        const ssize_t got = ::read(descriptor, to, kBlockSize);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            endSeen_ = true;
            token.bytes = gathered_.view();
            token.terminator = kEndOfData;
            return true;
        }
        const unsigned char* end = findTerminator(to, to + got);
        gathered_.grow(static_cast<std::size_t>(end - to));
        if (end == to + got) continue;
        // The terminator and what came after it go back to the block, read from there on.
        if (!block_) block_.reset(new unsigned char[kBlockSize]);
        length_ = static_cast<std::size_t>(to + got - end);
        std::memcpy(block_.get(), end, length_);
        region_ = block_.get();
        position_ = 0;
        token.bytes = gathered_.view();
        token.terminator = *end;
        if (token.terminator == 0xFF) ++position_;
        return true;
    }
#else
    (void)descriptor;
    (void)token;
    return false;
#endif
}

ByteBuffer::Token ByteBuffer::readToken(std::FILE* handle) {
    Token token{{}, kEndOfData, false};
    std::size_t start = position_ - 1;  // the token's first byte, just read
    bool gathering = false;
    gathered_.clear();
    for (;;) {
        const unsigned char* from = region_ + position_;
        const unsigned char* to = region_ + length_;
        const unsigned char* end = findTerminator(from, to);
        if (end != to) {
            if (gathering) {
                if (!gathered_.append(from, static_cast<std::size_t>(end - from))) break;
                token.bytes = gathered_.view();
            } else {
                token.bytes = std::string_view(reinterpret_cast<const char*>(region_ + start),
                                               static_cast<std::size_t>(end - region_) - start);
            }
            position_ = static_cast<std::size_t>(end - region_);
            token.terminator = *end;
            // A 0xFF byte ends a token like the end of the data and, unlike a blank, is consumed.
            if (token.terminator == 0xFF) ++position_;
            return token;
        }
        // The token goes on past the bytes at hand: they are kept, and more are read.
        const unsigned char* kept = gathering ? from : region_ + start;
        if (!gathered_.append(kept, static_cast<std::size_t>(to - kept))) break;
        gathering = true;
        position_ = length_;
#ifndef _WIN32
        const int descriptor = handle != nullptr ? fileno(handle) : -1;
        if (!endSeen_ && descriptor >= 0) {
            widenPipe(handle);
            if (!readTokenRestDirectly(descriptor, token)) break;
            return token;
        }
#endif
        if (!refill(handle)) {
            token.bytes = gathered_.view();
            token.terminator = kEndOfData;
            return token;
        }
        start = 0;
    }
    // Out of memory: what was gathered is given back, so that the verdict can still be made.
    gathered_.release();
    token.bytes = {};
    token.outOfMemory = true;
    return token;
}

ByteBuffer::StreamedToken ByteBuffer::readToken(
    std::FILE* handle, std::size_t keepAtMost,
    const std::function<void(std::string_view)>& streamBeyond) {
    StreamedToken token{{}, kEndOfData, false};
    kept_.clear();
    std::size_t pieceStart = position_ - 1;  // the token's first byte, just read
    bool widened = false;
    // Hands on the token's bytes [region_ + pieceStart, region_ + position_).
    const auto takePiece = [&] {
        const std::string_view piece(reinterpret_cast<const char*>(region_ + pieceStart),
                                     position_ - pieceStart);
        if (!token.streamed && kept_.size() + piece.size() > keepAtMost) {
            token.streamed = true;
            if (!kept_.empty()) streamBeyond(kept_);
            kept_.clear();
        }
        if (piece.empty()) return;
        if (token.streamed) {
            streamBeyond(piece);
        } else {
            kept_.append(piece);
        }
    };
    for (;;) {
        // A block at a time, so that the bytes handed on were scanned a moment ago and are
        // still in the processor's caches.
        const unsigned char* from = region_ + position_;
        const unsigned char* to = region_ + length_;
        const unsigned char* end = findTerminator(from, to);
        position_ = static_cast<std::size_t>(end - region_);
        takePiece();
        if (end != to) {
            token.terminator = *end;
            // A 0xFF byte ends a token like the end of the data and, unlike a blank, is consumed.
            if (token.terminator == 0xFF) ++position_;
            break;
        }
        // A token that runs on beyond the bytes at hand may be long: a pipe is let hold a whole
        // block, so that it arrives in few reads.
        if (!widened && handle != nullptr) widenPipe(handle);
        widened = true;
        if (!refill(handle)) break;  // the end of the data ends the token
        pieceStart = position_;
    }
    if (!token.streamed) token.bytes = kept_;
    return token;
}
