// The console colour layer: the console API on Windows, escape sequences on a terminal elsewhere.
#include "reader/console_colour.h"

#include <algorithm>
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
// A part at least this large, written into a regular file, starts the stage (below).
constexpr std::size_t kStagedPart = std::size_t{1} << 16;
constexpr std::size_t kStageSize = std::size_t{1} << 20;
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

// Large parts (a huge token quoted in a message) on their way into a regular file. The kernel
// copies a write into the file's pages, and that copy is slow when the source address runs a
// few bytes behind the file offset modulo the page size, which is just how a token quoted after
// a prefix lies. So from the first large part on, every part is copied into this buffer, placed
// at the file offset's own alignment, and written from there a block at a time.
struct Stage {
    char* buffer = nullptr;  // kStageSize bytes, page-aligned; null while nothing is staged
    std::size_t start = 0;   // the first byte not written yet
    std::size_t fill = 0;    // one past the last byte staged
};
Stage stage;
bool stageRefused = false;  // standard output is no regular file, or the stage cannot be had

bool startStage() {
    if (stageRefused) return false;
    struct stat status;
    if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) {
        stageRefused = true;
        return false;
    }
    if (std::fflush(stdout) != 0) return false;
    const off_t offset = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    void* memory = nullptr;
    if (offset < 0 || ::posix_memalign(&memory, kPage, kStageSize) != 0) return false;
    stage.buffer = static_cast<char*>(memory);
    stage.start = stage.fill = static_cast<std::size_t>(offset) % kPage;
    return true;
}

void stagePart(std::string_view part) {
    while (!part.empty()) {
        const std::size_t length = std::min(part.size(), kStageSize - stage.fill);
        std::memcpy(stage.buffer + stage.fill, part.data(), length);
        stage.fill += length;
        part.remove_prefix(length);
        if (stage.fill == kStageSize) {
            // The next byte lands on a page boundary of the file, as buffer[0] lies on one.
            writeAll(stage.buffer + stage.start, stage.fill - stage.start);
            stage.start = stage.fill = 0;
        }
    }
}

void endStage() {
    if (stage.buffer == nullptr) return;
    writeAll(stage.buffer + stage.start, stage.fill - stage.start);
    std::free(stage.buffer);
    stage = Stage();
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
    for (const std::string_view part : parts) writeText(part);
    endText();
    setConsoleColour(kNormalColour);
}

void writeText(std::string_view part) {
#ifndef _WIN32
    if (stage.buffer != nullptr || (part.size() >= kStagedPart && startStage())) {
        stagePart(part);
        return;
    }
#endif
    if (!part.empty()) std::fwrite(part.data(), 1, part.size(), stdout);
}

void endText() {
#ifndef _WIN32
    endStage();
#endif
}
