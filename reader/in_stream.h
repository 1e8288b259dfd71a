// The reading library's stream: one source of bytes with a name and a role, the three global
// streams, strict and non-strict reading of line structure, tokens and integers, and the verdict
// that reports an outcome and ends the process.
//
// Every failure is reported through InStream::finish, which never returns: no error codes and no
// exceptions leave this interface, and a caller needs no code after a failed check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "reader/byte_buffer.h"

// What a stream carries. Only a failure on an Output stream keeps its own outcome; on any other
// stream it is the jury's fault and is reported as Fail.
enum class StreamMode : std::int32_t { Input = 0, Output = 1, Answer = 2 };

// The verdict passed to InStream::finish; its value is the process's exit code.
enum class Outcome : std::int32_t { Ok = 0, WrongAnswer = 1, PresentationError = 2, Fail = 3 };

class InStream {
  public:
    // The record's fields, in this order.
    std::FILE* handle;       // where the bytes come from; null while unbound
    std::string streamName;  // put into verdict messages
    StreamMode role;
    bool isOpen;            // bound and prepared for reading
    bool onStandardHandle;  // supplied by the process, never opened by name
    bool strictMode;        // nothing is skipped: every byte must be taken by a token or a check

    InStream();
    // Releases the name only: the handle is never closed here.
    ~InStream() = default;
    InStream(const InStream&) = delete;
    InStream& operator=(const InStream&) = delete;

    // Binding. `attach` takes the process's standard input; `attachFile` opens a named file in
    // binary mode and reports a file that cannot be opened as a PresentationError on this stream
    // (Fail unless the role is Output).
    void attach(std::FILE* standardInput, StreamMode mode);
    void attachFile(const std::string& path, StreamMode mode, const std::string& name);
    void reopen();

    // Line structure. A line end is exactly CR LF; an end-of-file mark is the end of the data or
    // a byte 0x1A or 0xFF, and nothing after such a byte is looked at.
    bool atLineEnd();
    void expectLineEnd();
    bool atFileEnd();
    void expectFileEnd();
    char expectChar(char expected);
    char expectSpace();

    // Helpers for either mode: skip the blank bytes 9, 10, 13 and 32; test for the real end of
    // the data (0x1A and 0xFF are data here) without consuming a data byte.
    void skipBlanks();
    bool atDataEnd();

    // Tokens and integers. In strict mode a token must begin at the current byte; otherwise
    // blanks before it are skipped. Bounds of readInt are inclusive.
    std::string readTokenText();
    std::int32_t readInt32();
    std::int32_t readInt(std::int32_t lowerBound, std::int32_t upperBound,
                         const std::string& name = std::string());

    // Writes the verdict line for `outcome` and ends the process with the outcome's code. The
    // message is written whole, NUL bytes included.
    [[noreturn]] void finish(Outcome outcome, const std::string& message);
    [[noreturn]] void finish(Outcome outcome, std::string&& message);
    [[noreturn]] void finish(Outcome outcome, const char* message);

    // The byte layer: the next byte (0..255) or kEndOfData, and giving back the byte just read.
    static constexpr int kEndOfData = ByteBuffer::kEndOfData;
    int readByte() { return bytes_.read(handle); }
    void pushBack(int byte) { bytes_.unread(byte); }

  private:
    // The next token as a view of the stream's bytes, valid until the next read; a token that
    // does not fit in memory ends the run.
    std::string_view readTokenView();
    // Reads the first byte of a token and ends the run when none begins there.
    void expectTokenStart();
    // The verdict with a message made of three parts, the middle one (a token, however large)
    // written from where it lies without being copied.
    [[noreturn]] void finishParts(Outcome outcome, std::string&& head, std::string_view body,
                                  std::string&& tail);
    [[noreturn]] void failQuotingToken(const char* prefix, std::string_view token);
    // The verdict in three steps, for a message whose middle part is written while it is read:
    // the word and the head; any number of parts; the tail, the stream's name where the role
    // rule adds it, the line end and the end of the run.
    struct VerdictStart {
        Outcome outcome;         // the outcome whose code ends the run
        std::string nameSuffix;  // " (name)" when the role rule applies, else empty
    };
    VerdictStart beginVerdict(Outcome outcome, std::string_view head);
    void writeVerdictPart(std::string_view part);
    [[noreturn]] void endVerdict(const VerdictStart& start, std::string_view tail);

    ByteBuffer bytes_;
};

// The three streams of the process, constructed in this order before main and destroyed in the
// reverse order at exit.
extern InStream inputStream;
extern InStream outputStream;
extern InStream answerStream;

// Binds inputStream to standard input as the test input, with strict mode on.
void registerValidation();

// What ends the run once a verdict line is written: by default the process exits with the
// outcome's code. A program that judges many inputs in one process (a fuzz target) installs a
// handler of its own, which must not return: it leaves the run by throwing. Null restores the
// default.
using RunEndHandler = void (*)(int exitCode);
void setRunEndHandler(RunEndHandler handler);

// Decimal text of a 32-bit integer.
std::string toText(std::int32_t value);

// The value of a decimal integer in canonical form (optional "-", no leading zero, "-0" refused,
// within 64 bits); anything else is reported on `stream`.
std::int64_t stringToLongLong(InStream& stream, const std::string& text);
