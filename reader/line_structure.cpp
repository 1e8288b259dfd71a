// Binding a stream, and the byte-level checks of a line's structure: single characters, the
// CR LF line end and the end of the file.
#include <cstdio>
#include <string>
#include <utility>

#include "reader/in_stream.h"
#include "reader/messages.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kFileEndMark = 26;

// Every test compares the low eight bits, so the end of the data and a byte 0xFF are alike.
int lowBits(int byte) { return byte & 0xFF; }

bool isBlank(int byte) {
    return byte == 9 || byte == kLineFeed || byte == kCarriageReturn || byte == 32;
}

}  // namespace

void InStream::attach(std::FILE* standardInput, StreamMode mode) {
    isOpen = false;
    streamName = messages::kStandardInputName;
    onStandardHandle = true;
    handle = standardInput;
    role = mode;
    reopen();
}

void InStream::attachFile(const std::string& path, StreamMode mode, const std::string& name) {
    isOpen = false;
    // Name and role first: a file that cannot be opened is reported under them.
    streamName = name;
    role = mode;
    onStandardHandle = false;
    std::FILE* opened = std::fopen(path.c_str(), "rb");
    if (opened == nullptr) {
        finish(Outcome::PresentationError,
               messages::kCannotOpenFile + path + messages::kCannotOpenFileSuffix);
    }
    handle = opened;
    reopen();
}

void InStream::reopen() {
    // A standard handle is read as it is; a named file is already open by now.
    isOpen = true;
    // Every handle is read in blocks: a regular file too, which is never mapped, so that a file
    // truncated while it is read ends the data rather than the process.
    bytes_.reset();
#ifdef _WIN32
    // Without this a CR LF would arrive as LF and a 0x1A byte would end the data early.
    _setmode(_fileno(handle), _O_BINARY);
#endif
}

void registerValidation() {
    inputStream.attach(stdin, StreamMode::Input);
    inputStream.strictMode = true;
}

bool InStream::atLineEnd() {
    const int first = readByte();
    if (lowBits(first) != kCarriageReturn) {
        pushBack(first);
        return false;
    }
    // A CR not followed by LF is no line end; the byte after it stays consumed.
    return lowBits(readByte()) == kLineFeed;
}

void InStream::expectLineEnd() {
    if (!atLineEnd()) finish(Outcome::PresentationError, messages::kExpectedLineEnd);
}

bool InStream::atFileEnd() {
    if (bytes_.endSeen()) return true;
    // 0x1A and 0xFF are end-of-file marks: whatever follows one is never looked at.
    const int byte = readByte();
    if (lowBits(byte) == 0xFF || byte == kFileEndMark) return true;
    pushBack(byte);
    return false;
}

void InStream::expectFileEnd() {
    if (!atFileEnd()) finish(Outcome::PresentationError, messages::kExpectedFileEnd);
}

char InStream::expectChar(char expected) {
    const int byte = readByte();
    const unsigned char shown = static_cast<unsigned char>(lowBits(byte));
    if (shown == static_cast<unsigned char>(expected)) return static_cast<char>(shown);

    // The byte read stays consumed; the run ends here anyway.
    std::string message;
    if (shown == kLineFeed || shown == kCarriageReturn) {
        // Shown by its code: the byte itself would break the verdict line.
        message.append(messages::kUnexpectedCharacter)
            .append(messages::kByteCodeMark)
            .append(toText(shown))
            .append(messages::kButQuote);
    } else {
        message.append(messages::kUnexpectedCharacterQuoted)
            .append(1, static_cast<char>(shown))
            .append(messages::kQuoteButQuote);
    }
    message.append(1, expected).append(messages::kQuoteExpected);
    finish(Outcome::PresentationError, std::move(message));
}

char InStream::expectSpace() { return expectChar(' '); }

void InStream::skipBlanks() {
    for (;;) {
        const int byte = readByte();
        if (!isBlank(byte)) {
            pushBack(byte);
            return;
        }
    }
}

bool InStream::atDataEnd() {
    if (bytes_.endSeen()) return true;
    const int byte = readByte();
    if (byte == kEndOfData) return true;
    pushBack(byte);
    return false;
}
