// The console colour layer: the console API on Windows, escape sequences on a terminal elsewhere.
#include "reader/console_colour.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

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
    setConsoleColour(attribute);
    std::fwrite(text.data(), 1, text.size(), stdout);
    setConsoleColour(kNormalColour);
}
