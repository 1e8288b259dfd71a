// Fuzz target: the reading library's token and line structure. The input is a short program of
// reading operations followed by the bytes they read: the first byte gives the number of
// operations (1 to 12), each next byte one operation with its argument, the rest is the stream.
// The program runs on the stream through a regular file, a pipe and a stream without a
// descriptor, and once more with every integer read through the whole token (readTokenText,
// then stringToLongLong) instead of the bounded streamed reading: the lines printed, the
// verdict and the exit code must all agree. Run markers (fuzz/in_process.h) in the stream are
// expanded for a second judgement.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/in_process.h"
#include "reader/in_stream.h"
#include "reader/messages.h"

namespace {

constexpr std::size_t kMostOperations = 12;

enum class Operation {
    Loose,
    Token,
    Int32,
    Int,
    Space,
    LineEnd,
    FileEnd,
    AtLineEnd,
    AtFileEnd,
    AtDataEnd,
    Blanks,
    Byte,
    ParseToken,
    Char,
    Count
};

struct Bounds {
    std::int32_t lower;
    std::int32_t upper;
    const char* name;
};
// The ranges an operation byte picks from: the task's, an empty one, signed, the widest.
constexpr Bounds kBounds[] = {
    {1, 100000, ""},
    {1, 0, ""},
    {-5, 5, "n"},
    {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), ""},
};
constexpr char kExpectedChars[] = {' ', '\r', '\n', '\t', 'x', '\x1a', '\xff', '\0'};

void print(const char* name, const std::string& value) {
    const std::string line = std::string(name) + "=" + value + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// readInt32 as it is defined: the whole token, its conversion, then the 32-bit check.
std::int32_t readInt32Held() {
    const std::string token = inputStream.readTokenText();
    const std::int64_t value = stringToLongLong(inputStream, token);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        inputStream.finish(Outcome::PresentationError,
                           messages::kExpectedInt32 + token + messages::kFoundSuffix);
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t readIntHeld(const Bounds& bounds) {
    const std::int32_t value = readInt32Held();
    if (bounds.lower <= value && value <= bounds.upper) return value;
    const std::string name = bounds.name;
    std::string message = name.empty()
                              ? messages::kRangeInteger + toText(value) + messages::kRangeViolates
                              : messages::kRangeNamedInteger + name + messages::kRangeEqualsTo +
                                    toText(value) + messages::kRangeNamedViolates;
    message += toText(bounds.lower) + messages::kRangeSeparator + toText(bounds.upper) +
               messages::kRangeClose;
    inputStream.finish(Outcome::PresentationError, message);
}

int perform(std::string_view operations, bool heldIntegers) {
    registerValidation();
    InStream& stream = inputStream;
    for (const char code : operations) {
        const unsigned byte = static_cast<unsigned char>(code);
        const auto operation =
            static_cast<Operation>(byte % static_cast<unsigned>(Operation::Count));
        const unsigned argument = byte / static_cast<unsigned>(Operation::Count);
        switch (operation) {
            case Operation::Loose:
                stream.strictMode = false;
                break;
            case Operation::Token:
                print("token", stream.readTokenText());
                break;
            case Operation::Int32:
                print("int32", toText(heldIntegers ? readInt32Held() : stream.readInt32()));
                break;
            case Operation::Int: {
                const Bounds& bounds = kBounds[argument % 4];
                print("int", toText(heldIntegers
                                        ? readIntHeld(bounds)
                                        : stream.readInt(bounds.lower, bounds.upper, bounds.name)));
                break;
            }
            case Operation::Space:
                stream.expectSpace();
                break;
            case Operation::LineEnd:
                stream.expectLineEnd();
                break;
            case Operation::FileEnd:
                stream.expectFileEnd();
                break;
            case Operation::AtLineEnd:
                print("atEoln", stream.atLineEnd() ? "1" : "0");
                break;
            case Operation::AtFileEnd:
                print("atEof", stream.atFileEnd() ? "1" : "0");
                break;
            case Operation::AtDataEnd:
                print("atDataEnd", stream.atDataEnd() ? "1" : "0");
                break;
            case Operation::Blanks:
                stream.skipBlanks();
                break;
            case Operation::Byte: {
                const int read = stream.readByte();
                print("byte", read == InStream::kEndOfData ? "end" : std::to_string(read));
                break;
            }
            case Operation::ParseToken:
                print("parseToken",
                      std::to_string(stringToLongLong(stream, stream.readTokenText())));
                break;
            case Operation::Char:
                stream.expectChar(kExpectedChars[argument % 8]);
                break;
            case Operation::Count:
                break;
        }
    }
    return 0;
}

std::string describe(const fuzz::Run& run) {
    return "exit " + std::to_string(run.exitCode) + ", output " + fuzz::shown(run.output);
}

void judge(std::string_view operations, std::string_view stream) {
    const auto program = [operations] { return perform(operations, false); };
    const fuzz::Run first = fuzz::runWithInput(stream, fuzz::Source::File, program);
    const std::string what =
        " on operations " + fuzz::shown(operations) + " and bytes " + fuzz::shown(stream) + ": ";
    for (const fuzz::Source source : {fuzz::Source::Pipe, fuzz::Source::MemoryStream}) {
        const fuzz::Run other = fuzz::runWithInput(stream, source, program);
        if (other != first) {
            fuzz::fail(std::string("a file and a ") + fuzz::nameOf(source) + " differ" + what +
                       describe(first) + " against " + describe(other));
        }
    }
    const fuzz::Run held = fuzz::runWithInput(stream, fuzz::Source::File,
                                              [operations] { return perform(operations, true); });
    if (held != first) {
        fuzz::fail("streamed and held integers differ" + what + describe(first) + " against " +
                   describe(held));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t count =
        std::min(kMostOperations, static_cast<std::size_t>(data[0]) % kMostOperations + 1);
    const std::string_view operations = input.substr(1, count);
    const std::string_view stream = input.substr(std::min(size, 1 + count));
    judge(operations, stream);
    const std::string expanded = fuzz::expandRuns(stream);
    if (!expanded.empty()) judge(operations, expanded);
    return 0;
}
