// Operations that end the process, run in a child (reader_probe) on exact input bytes; whole
// standard output and exit code are compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

using namespace std::string_literals;

// One run of the child: operations become its arguments and input its exact standard input. Output
// is compared whole, so a row lists each printed line in order, a verdict line last.
struct Case {
    const char* name;
    std::vector<std::string> operations;
    // A std::string carries its length, so a NUL byte counts as input; a row with one needs the s
    // suffix on the literal, or the text would stop at the NUL.
    std::string input;
    std::string output;
    int exitCode;
};

// Each row gets its own child, because a failing read ends the process through finish. The checks
// are EXPECT, so one wrong row does not hide the rows after it. A misspelt operation makes the
// child exit with 64, which no row expects.
void expectRuns(const std::vector<Case>& cases) {
    for (const Case& row : cases) {
        const ChildResult result = runChild(READER_PROBE_PATH, row.operations, row.input);
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.errors, "") << row.name;
    }
}

// The line for a deviation found on standard input. The reading operations report a presentation
// error, but beginVerdict turns that into Fail on a stream whose role is not Output and adds the
// stream's name. So "Expected EOLN" comes out as "FAIL Expected EOLN (stdin)", and the rows that
// use this expect exit code 3.
std::string failLine(const std::string& message) { return "FAIL " + message + " (stdin)\n"; }

// Bytes at the current position and what the line and file checks make of them; "byte" shows
// what the next read returns, so the push-back and the consumption are visible.
TEST(LineStructure, ChecksAtThePosition) {
    const std::string eoln = failLine("Expected EOLN");
    const std::string eof = failLine("Expected EOF");
    // Some inputs are split into two literals because a hex escape takes all the hex digits that
    // follow it: "\x1a7" would be a single escape too large for a char, not the byte 0x1A and a
    // "7".
    expectRuns({
        {"CR LF: line end, both consumed", {"atEoln", "byte"}, "\r\nx", "atEoln=1\nbyte=120\n", 0},
        {"CR LF: no file end, CR pushed back", {"atEof", "byte"}, "\r\n", "atEof=0\nbyte=13\n", 0},
        {"CR LF then the end", {"eoln", "eof"}, "\r\n", "", 0},
        {"LF alone is no line end, pushed back",
         {"atEoln", "byte"},
         "\n",
         "atEoln=0\nbyte=10\n",
         0},
        {"LF alone", {"eoln"}, "\n", eoln, 3},
        {"LF alone is no file end", {"eof"}, "\n", eof, 3},
        {"CR CR LF", {"eoln"}, "\r\r\n", eoln, 3},
        {"CR space", {"eoln"}, "\r ", eoln, 3},
        {"CR last", {"eoln"}, "\r", eoln, 3},
        {"CR last is no file end", {"eof"}, "\r", eof, 3},
        {"0x1A is no line end", {"eoln"}, "\x1a", eoln, 3},
        {"0x1A is a file end, consumed",
         {"atEof", "byte"},
         "\x1a"
         "7",
         "atEof=1\nbyte=55\n",
         0},
        {"0xFF is a file end, consumed",
         {"atEof", "byte"},
         "\xff"
         "7",
         "atEof=1\nbyte=55\n",
         0},
        {"0xFF is no line end", {"eoln"}, "\xff", eoln, 3},
        {"end of data", {"eof", "atEof", "byte"}, "", "atEof=1\nbyte=end\n", 0},
        {"end of data is no line end", {"eoln"}, "", eoln, 3},
        {"space is pushed back",
         {"atEoln", "atEof", "byte"},
         " ",
         "atEoln=0\natEof=0\nbyte=32\n",
         0},
        {"tab", {"eof"}, "\t", eof, 3},
        {"other byte", {"eof"}, "7", eof, 3},
    });
}

// expectSpace takes exactly one byte. With two spaces the second is left for the token, and since
// strict mode skips no blanks, expectTokenStart then fails on it. The mismatch messages show tab
// and NUL as themselves but LF and CR by number, so the NUL row needs the s suffix on its expected
// text too.
TEST(LineStructure, ExpectSpace) {
    expectRuns({
        {"space consumed", {"space", "byte"}, " 7", "byte=55\n", 0},
        {"tab shown as itself",
         {"space"},
         "\t",
         failLine("Unexpected character '\t', but ' ' expected"),
         3},
        {"LF by its code",
         {"space"},
         "\n",
         failLine("Unexpected character #10, but ' ' expected"),
         3},
        {"CR by its code",
         {"space"},
         "\r",
         failLine("Unexpected character #13, but ' ' expected"),
         3},
        {"end of data as 0xFF",
         {"space"},
         "",
         failLine("Unexpected character '\xff', but ' ' expected"),
         3},
        {"NUL shown whole",
         {"space"},
         "\0"s,
         failLine("Unexpected character '\0', but ' ' expected"s),
         3},
        {"second space goes to the token",
         {"space", "token"},
         "  7",
         failLine("Unexpected white-space - token expected"),
         3},
    });
}

// The bytes 0x1A and 0xFF are treated differently by position. As the first byte either one means
// the end of the file; inside a token 0x1A is an ordinary byte and makes the integer invalid,
// while 0xFF ends the token and is consumed. From "12", 0xFF, "3" the read gives 12 and the next
// byte is 51, the code of "3". A CR after a token is not consumed: the next byte is 13.
TEST(Tokens, WhereTheTokenEnds) {
    // expectTokenStart compares the low eight bits of the first byte with 0xFF, so the end of the
    // data and a real 0xFF byte get this same message.
    const std::string atEnd = failLine("Unexpected end of file - token expected");
    const std::string atBlank = failLine("Unexpected white-space - token expected");
    expectRuns({
        {"space first", {"token"}, " 5", atBlank, 3},
        {"tab first", {"token"}, "\t5", atBlank, 3},
        {"CR first", {"token"}, "\r5", atBlank, 3},
        {"LF first", {"token"}, "\n5", atBlank, 3},
        {"empty input", {"token"}, "", atEnd, 3},
        {"0x1A first",
         {"token"},
         "\x1a"
         "5",
         atEnd,
         3},
        {"0xFF first",
         {"token"},
         "\xff"
         "5",
         atEnd,
         3},
        {"last byte of the data",
         {"int32", "byte", "atEof"},
         "5",
         "int32=5\nbyte=end\natEof=1\n",
         0},
        {"CR after it is read next", {"int32", "byte"}, "7\r\n", "int32=7\nbyte=13\n", 0},
        {"0x1A inside belongs to it",
         {"int32"},
         "5\x1a",
         failLine("Expected integer, but \"5\x1a\" found"),
         3},
        {"0xFF ends it and is consumed",
         {"int32", "byte"},
         "12\xff"
         "3",
         "int32=12\nbyte=51\n",
         0},
        {"NUL inside is no digit",
         {"int32"},
         "5\0"
         "7 "s,
         failLine("Expected integer, but \"5\0"
                  "7\" found"s),
         3},
        {"NUL inside, through stringToLongLong",
         {"parseToken"},
         "5\0"s,
         failLine("Expected integer, but \"5\0\" found"s),
         3},
        {"NUL alone", {"int32"}, "\0"s, failLine("Expected integer, but \"\0\" found"s), 3},
    });
}

// A token longer than 20 bytes is not gathered by readInt32: its parts go straight into the
// verdict line, between the head written by beginVerdict and the tail written by endVerdict.
// Comparing the whole output shows that no digit is lost or repeated where the parts meet.
TEST(Tokens, ThousandDigitsAreQuotedWhole) {
    // Parentheses matter here: in braces the two values would be read as a list of characters
    // instead of a count and a fill.
    const std::string digits(1000, '9');
    expectRuns({{"1000 digits",
                 {"int32"},
                 digits + " ",
                 failLine("Expected integer, but \"" + digits + "\" found"),
                 3}});
}

// What a token leads to: its value, or one of three messages. Integer and Int64 follow
// parseInteger's NotInteger and NotInt64; Int32 comes from the later bounds check in readInt32, so
// stringToLongLong cannot give it.
enum class Kind { Value, Integer, Int64, Int32 };

// The operation's name appears only in the Value line; a failure prints the same verdict whichever
// operation met it.
std::string expectedFor(const std::string& operation, const std::string& token, Kind kind) {
    switch (kind) {
        case Kind::Value:
            return operation + "=" + token + "\n";  // an accepted token is its own decimal text
        case Kind::Integer:
            return failLine("Expected integer, but \"" + token + "\" found");
        case Kind::Int64:
            return failLine("Expected int64, but \"" + token + "\" found");
        case Kind::Int32:
            return failLine("Expected int32, but \"" + token + "\" found");
    }
    // Reached only by a Kind outside the four enumerators, as each of them returns above.
    return "";
}

// Each token through stringToLongLong (as an argument and as a token read) and readInt32.
TEST(Tokens, IntegerForms) {
    // The longest rows follow the wrapping in parseInteger. 18446744073709551616 is 2^64 and wraps
    // to 0, whose top bit is clear; 0 does not print back as the token, so the message says int64.
    // 9223372036854775808 is 2^63, has the top bit set and is refused earlier as no integer. With
    // 21 characters, 100000000000000000000 fails on its length before a digit is looked at.
    const struct {
        std::string token;
        Kind asInt64;
        // Differs from asInt64 only where the value fits 64 bits but not 32, as 2147483648 does.
        Kind asInt32;
    } rows[] = {
        {"0", Kind::Value, Kind::Value},
        {"-5", Kind::Value, Kind::Value},
        {"2147483647", Kind::Value, Kind::Value},
        {"-2147483648", Kind::Value, Kind::Value},
        {"2147483648", Kind::Value, Kind::Int32},
        {"-2147483649", Kind::Value, Kind::Int32},
        {"9223372036854775807", Kind::Value, Kind::Int32},
        {"-9223372036854775808", Kind::Value, Kind::Int32},
        {"-0", Kind::Integer, Kind::Integer},
        {"00", Kind::Integer, Kind::Integer},
        {"01", Kind::Integer, Kind::Integer},
        {"007", Kind::Integer, Kind::Integer},
        {"-01", Kind::Integer, Kind::Integer},
        {"+5", Kind::Integer, Kind::Integer},
        {"-", Kind::Integer, Kind::Integer},
        {"--5", Kind::Integer, Kind::Integer},
        {"5-", Kind::Integer, Kind::Integer},
        {"1e5", Kind::Integer, Kind::Integer},
        {"x", Kind::Integer, Kind::Integer},
        {"9223372036854775808", Kind::Integer, Kind::Integer},
        {"-9223372036854775809", Kind::Integer, Kind::Integer},
        {"18446744073709551616", Kind::Int64, Kind::Int64},
        {"99999999999999999999", Kind::Int64, Kind::Int64},
        {"18446744073709551615", Kind::Integer, Kind::Integer},  // wraps to 2^64 - 1: top bit set
        {"100000000000000000000", Kind::Integer, Kind::Integer},
        {"0000000000000000000", Kind::Integer, Kind::Integer},
    };
    // Three cases are added per row, in the order of the rows; the lookup rows[i / 3] below
    // depends on that count.
    std::vector<Case> cases;
    for (const auto& row : rows) {
        const int parseCode = row.asInt64 == Kind::Value ? 0 : 3;
        const int int32Code = row.asInt32 == Kind::Value ? 0 : 3;
        cases.push_back({"parse",
                         {"parse", row.token},
                         "",
                         expectedFor("parse", row.token, row.asInt64),
                         parseCode});
        // Here the CR ends the token, in the int32 case below a space does; neither may show up in
        // the quoted text.
        cases.push_back({"parseToken",
                         {"parseToken"},
                         row.token + "\r\n",
                         expectedFor("parseToken", row.token, row.asInt64),
                         parseCode});
        cases.push_back({"int32",
                         {"int32"},
                         row.token + " ",
                         expectedFor("int32", row.token, row.asInt32),
                         int32Code});
    }
    // Run one at a time so that the trace can name the token, since the case names repeat for each
    // row. Index 7, for example, is the parseToken case of rows[2], "2147483647".
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(rows[i / 3].token);
        expectRuns({cases[i]});
    }
}

// An empty text can be given only as an argument: on a stream, expectTokenStart fails before an
// empty token could be made.
TEST(Tokens, EmptyTextIsNoInteger) {
    expectRuns({{"empty", {"parse", ""}, "", failLine("Expected integer, but \"\" found"), 3}});
}

// Both bounds belong to the range, so 100000 passes with upper bound 100000. The bounds are not
// checked against each other: for [1, 0] the value 1 passes the lower test and fails the upper
// one, giving the ordinary range message. The probe turns the name "-" into an empty one, which
// selects the wording without a parameter name.
TEST(Tokens, Ranges) {
    expectRuns({
        {"inside", {"int", "1", "100000", "-"}, "100000", "int=100000\n", 0},
        {"below, unnamed",
         {"int", "1", "100000", "-"},
         "0",
         failLine("Integer 0 violates the range [1, 100000]"),
         3},
        {"below, named",
         {"int", "1", "100000", "n"},
         "0",
         failLine("Integer parameter [name=n] equals to 0, violates the range [1, 100000]"),
         3},
        {"lower above upper",
         {"int", "1", "0", "-"},
         "1",
         failLine("Integer 1 violates the range [1, 0]"),
         3},
        {"negative keeps its sign",
         {"int", "1", "1000", "-"},
         "-3",
         failLine("Integer -3 violates the range [1, 1000]"),
         3},
        {"extreme bounds",
         {"int", "-2147483648", "2147483647", "-"},
         "-2147483648",
         "int=-2147483648\n",
         0},
        {"above extreme lower",
         {"int", "5", "-2147483648", "v"},
         "2147483647",
         failLine("Integer parameter [name=v] equals to 2147483647, violates the range [5, "
                  "-2147483648]"),
         3},
    });
}

// The magnitude of the least value, 2147483648, does not fit std::int32_t, so a conversion that
// negated first would overflow.
TEST(ToText, LeastValue) {
    expectRuns({{"least", {"toText", "-2147483648"}, "", "toText=-2147483648\n", 0},
                {"zero", {"toText", "0"}, "", "toText=0\n", 0}});
}

// The numbers after the stream are its role and the outcome. Only the Output role keeps OK, WA and
// PE; elsewhere they become Fail with the stream's name added, which is empty for the answer
// stream here. An outcome that is already Fail gets no name, even on the input. Outcome 7 is
// mapped to Fail before the role is looked at.
TEST(Verdict, LineAndExitCode) {
    expectRuns({
        {"presentation error on the input",
         {"finish", "in", "0", "2", "Expected EOF"},
         "",
         "FAIL Expected EOF (stdin)\n",
         3},
        {"fail keeps its message", {"finish", "in", "0", "3", "boom"}, "", "FAIL boom\n", 3},
        {"fail with an empty message", {"finish", "in", "0", "3", ""}, "", "FAIL \n", 3},
        {"fail on the output", {"finish", "out", "1", "3", "jury"}, "", "FAIL jury\n", 3},
        {"accepted output", {"finish", "out", "1", "0", "fine"}, "", "OK fine\n", 0},
        {"wrong answer", {"finish", "out", "1", "1", "1 differs"}, "", "WA 1 differs\n", 1},
        {"presentation error", {"finish", "out", "1", "2", "no number"}, "", "PE no number\n", 2},
        {"OK on the input is the jury's failure",
         {"finish", "in", "0", "0", "x"},
         "",
         "FAIL x (stdin)\n",
         3},
        {"WA on the answer", {"finish", "ans", "2", "1", "x"}, "", "FAIL x ()\n", 3},
        {"unknown outcome is a failure", {"finish", "out", "1", "7", "x"}, "", "FAIL x\n", 3},
    });
}

// The normal colour is set several times in one line: after the word, again before the message,
// after the message and once more after the line feed. The expected bytes repeat each of these, so
// a change in the order of calls in beginVerdict or endVerdict shows here.
TEST(Verdict, ColourOnATerminal) {
    const struct {
        const char* name;
        std::vector<std::string> operations;
        std::string output;
        int exitCode;
    } rows[] = {
        {"fail in light red",
         {"finish", "in", "0", "2", "Expected EOF"},
         "\x1b[91mFAIL \x1b[0m\x1b[0mExpected EOF (stdin)\x1b[0m\n\x1b[0m",
         3},
        {"OK in light green",
         {"finish", "out", "1", "0", "x"},
         "\x1b[92mOK \x1b[0m\x1b[0mx\x1b[0m\n\x1b[0m",
         0},
        {"WA in light red",
         {"finish", "out", "1", "1", "x"},
         "\x1b[91mWA \x1b[0m\x1b[0mx\x1b[0m\n\x1b[0m",
         1},
        {"PE in yellow",
         {"finish", "out", "1", "2", "x"},
         "\x1b[93mPE \x1b[0m\x1b[0mx\x1b[0m\n\x1b[0m",
         2},
    };
    if (!terminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    for (const auto& row : rows) {
        // expectRuns is not used because its child does not run on a terminal, and the rows above
        // it expect no escape sequences.
        const ChildResult result = runChildOnTerminal(READER_PROBE_PATH, row.operations, "");
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
    }
}

// "loose" changes the current stream only, and must come before the reads it is meant for.
// atDataEnd and atEof disagree on purpose-made bytes: 0x1A and 0xFF are data for the first and a
// file end for the second. Lines printed before a failure stay in the output, as "token=12" does.
TEST(NonStrict, BlanksBeforeTokensAreSkipped) {
    expectRuns({
        {"blanks skipped",
         {"loose", "token", "int32"},
         " \t\r\n12 \n -7x\n",
         "token=12\nFAIL Expected integer, but \"-7x\" found (stdin)\n",
         3},
        {"tokens and the real end",
         {"loose", "int32", "int32", "blanks", "atDataEnd"},
         "  12\r\n-7 \n",
         "int32=12\nint32=-7\natDataEnd=1\n",
         0},
        {"only blanks left",
         {"loose", "token"},
         " \n ",
         failLine("Unexpected end of file - token expected"),
         3},
        {"0x1A is data for atDataEnd",
         {"loose", "atDataEnd", "byte"},
         "\x1a",
         "atDataEnd=0\nbyte=26\n",
         0},
        {"0xFF is data for atDataEnd", {"atDataEnd", "atEof"}, "\xff", "atDataEnd=0\natEof=1\n", 0},
        {"strict mode skips nothing",
         {"token"},
         " 12",
         failLine("Unexpected white-space - token expected"),
         3},
    });
}

// A file that cannot be opened is a presentation error whose final form depends on the role: the
// output role keeps PE and code 2, the input and answer roles give FAIL, code 3 and the name
// passed as the last argument.
TEST(AttachFile, RoleDecidesTheOutcome) {
    TemporaryDirectory directory;
    // After 3 and 4 are read the line feed is still there, and atDataEnd skips no blanks, so the
    // last row prints 0. That row puts "on out" before "loose" so that the setting reaches the
    // attached stream; without it the space before the 4 would fail.
    directory.write("data", "3 4\n");
    const std::string missing = directory.file("missing");
    expectRuns({
        {"input role fails",
         {"attachFile", "in", "0", missing, "input"},
         "",
         "FAIL Cannot open file \"" + missing + "\" (input)\n",
         3},
        {"answer role fails",
         {"attachFile", "ans", "2", missing, "answer"},
         "",
         "FAIL Cannot open file \"" + missing + "\" (answer)\n",
         3},
        {"output role is a presentation error",
         {"attachFile", "out", "1", missing, "output"},
         "",
         "PE Cannot open file \"" + missing + "\"\n",
         2},
        {"reads the file",
         {"attachFile", "out", "1", directory.file("data"), "output", "on", "out", "loose", "int32",
          "int32", "atDataEnd"},
         "",
         "int32=3\nint32=4\natDataEnd=0\n",
         0},
    });
}

}  // namespace
