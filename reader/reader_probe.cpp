// reader_probe: runs reading operations on standard input, for the library's tests.
//
// Arguments: a sequence of operations, each with its own arguments; standard input is bound with
// registerValidation first. Each operation that yields a value prints one line "<op>=<value>".
//   loose                    strict mode off
//   token | int32            readTokenText (printed as is) | readInt32
//   int LOWER UPPER NAME     readInt; NAME "-" stands for the empty name
//   space | eoln | eof       expectSpace | expectLineEnd | expectFileEnd
//   atEoln | atEof | atDataEnd | blanks    the predicates (printed 1 or 0) | skipBlanks
//   byte                     one raw read: the byte's code, or "end"
//   parseToken               stringToLongLong of the next token's text
//   parse TEXT | toText N    stringToLongLong | toText on an argument
//   finish STREAM ROLE OUTCOME MESSAGE   STREAM in|out|ans gets ROLE 0|1|2, then finish
//   attachFile STREAM ROLE PATH NAME     binds STREAM to a named file
//   on STREAM                later operations read STREAM (in by default)
// Output: the lines above on standard output; a failing operation prints its verdict line.
// Exit codes: 0 when all operations ran, the outcome's code when one ended the run, 64 for misuse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader/in_stream.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitMisuse = 64;

[[noreturn]] void misuse(const std::string& what) {
    std::fprintf(stderr, "reader_probe: %s\n", what.c_str());
    std::exit(kExitMisuse);
}

InStream& streamNamed(const std::string& name) {
    if (name == "in") return inputStream;
    if (name == "out") return outputStream;
    if (name == "ans") return answerStream;
    misuse("unknown stream " + name);
}

void print(const std::string& op, const std::string& value) {
    const std::string line = op + "=" + value + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    registerValidation();
    InStream* stream = &inputStream;
    int next = 1;
    auto argument = [&]() -> std::string {
        if (next >= argc) misuse("missing argument");
        return argv[next++];
    };
    while (next < argc) {
        const std::string op = argv[next++];
        if (op == "loose") {
            stream->strictMode = false;
        } else if (op == "token") {
            print(op, stream->readTokenText());
        } else if (op == "int32") {
            print(op, std::to_string(stream->readInt32()));
        } else if (op == "int") {
            const std::int32_t lower = std::stoi(argument());
            const std::int32_t upper = std::stoi(argument());
            std::string name = argument();
            if (name == "-") name.clear();
            print(op, std::to_string(stream->readInt(lower, upper, name)));
        } else if (op == "space") {
            stream->expectSpace();
        } else if (op == "eoln") {
            stream->expectLineEnd();
        } else if (op == "eof") {
            stream->expectFileEnd();
        } else if (op == "atEoln") {
            print(op, stream->atLineEnd() ? "1" : "0");
        } else if (op == "atEof") {
            print(op, stream->atFileEnd() ? "1" : "0");
        } else if (op == "atDataEnd") {
            print(op, stream->atDataEnd() ? "1" : "0");
        } else if (op == "blanks") {
            stream->skipBlanks();
        } else if (op == "byte") {
            const int byte = stream->readByte();
            print(op, byte == InStream::kEndOfData ? "end" : std::to_string(byte));
        } else if (op == "parseToken") {
            print(op, std::to_string(stringToLongLong(*stream, stream->readTokenText())));
        } else if (op == "parse") {
            print(op, std::to_string(stringToLongLong(*stream, argument())));
        } else if (op == "toText") {
            print(op, toText(static_cast<std::int32_t>(std::stol(argument()))));
        } else if (op == "finish") {
            InStream& target = streamNamed(argument());
            target.role = static_cast<StreamMode>(std::stoi(argument()));
            const Outcome outcome = static_cast<Outcome>(std::stoi(argument()));
            target.finish(outcome, argument());
        } else if (op == "attachFile") {
            InStream& target = streamNamed(argument());
            const StreamMode role = static_cast<StreamMode>(std::stoi(argument()));
            const std::string path = argument();
            target.attachFile(path, role, argument());
        } else if (op == "on") {
            stream = &streamNamed(argument());
        } else {
            misuse("unknown operation " + op);
        }
    }
    return kExitDone;
}
