// The console colour layer: the console API on Windows, escape sequences on a terminal elsewhere.
#include "reader/console_colour.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace {

#ifndef _WIN32
// Parts at least this large go to a regular file through a buffer of our own (see below).
constexpr std::size_t kLargePart = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

// Writes all of [data, data + length) to standard output; a failed write ends it, unreported
// like every other write of a verdict.
void writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t wrote = ::write(STDOUT_FILENO, data, length);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        data += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
}

// A large part (a huge token quoted in a message) written into a regular file. The kernel copies
// a write into the file's pages, and that copy is slow when the source address runs a few bytes
// behind the file offset modulo the page size, which is just how a token quoted after a prefix
// lies. So the part is copied in blocks into a buffer placed at the file offset's own alignment
// and written from there. False when the part is left to the standard stream instead.
bool writeLargePartToFile(std::string_view part) {
    struct stat status;
    if (part.size() < kLargePart || ::fstat(STDOUT_FILENO, &status) != 0 ||
        !S_ISREG(status.st_mode) || std::fflush(stdout) != 0) {
        return false;
    }
    const off_t offset = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (offset < 0) return false;
    void* memory = nullptr;
    if (::posix_memalign(&memory, kPage, kLargePart + kPage) != 0) return false;
    char* const buffer = static_cast<char*>(memory);
    std::size_t at = static_cast<std::size_t>(offset) % kPage;  // where the next byte goes
    const char* from = part.data();
    std::size_t left = part.size();
    while (left > 0) {
        const std::size_t room = kLargePart + kPage - at;
        const std::size_t length = left < room ? left : room;
        std::memcpy(buffer + at, from, length);
        const std::size_t start = (from == part.data()) ? static_cast<std::size_t>(offset) % kPage : 0;
        writeAll(buffer + start, at + length - start);
        from += length;
        left -= length;
        at = 0;
    }
    std::free(memory);
    return true;
}
#endif

#ifndef _WIN32
// The escape sequence for a foreground attribute. The normal colour is a reset, so that the
// terminal comes back to its own colours rather than to a fixed grey.
std::string escapeSequenceFor(int attribute) {
    const int foreground = attribute & 0x0F;
    if (foreground == kNormalColour) return "\x1b[0m";
    // Console bits are blue 1, green 2, red 4; terminal colour numbers are red 1, green 2, blue 4.
    const int colour = ((foreground & 4) ? 1 : 0) | (foreground & 2) | ((foreground & 1) ? 4 : 0);
    const int base = (foreground & 8) ? 90 : 30;
    return "\x1b[" + std::to_string(base + colour) + "m";
}
#endif

}  // namespace

void setConsoleColour(int attribute) {
    // Text already written must show in the colour it was written in.
    std::fflush(stdout);
#ifdef _WIN32
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<WORD>(attribute & 0xFFFF));
#else
    // Looked up at every call: a redirected standard output gets no escape bytes at all.
    if (!isatty(STDOUT_FILENO)) return;
    const std::string sequence = escapeSequenceFor(attribute);
    std::fwrite(sequence.data(), 1, sequence.size(), stdout);
    std::fflush(stdout);
#endif
}

void writeColoured(int attribute, const std::string& text) {
    writeColoured(attribute, {std::string_view(text)});
}

void writeColoured(int attribute, std::initializer_list<std::string_view> parts) {
    setConsoleColour(attribute);
    for (const std::string_view part : parts) {
#ifndef _WIN32
        if (writeLargePartToFile(part)) continue;
#endif
        if (!part.empty()) std::fwrite(part.data(), 1, part.size(), stdout);
    }
    setConsoleColour(kNormalColour);
}
