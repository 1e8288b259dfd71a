// End-to-end tests of the validator: exact input bytes in, whole standard output and exit code
// out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"

namespace {

using namespace std::string_literals;

struct Case {
    std::string name;
    std::string input;
    std::string output;  // empty for a valid test
};

std::string fail(const std::string& message) { return "FAIL " + message + " (stdin)\n"; }

// Every table runs twice: with the test in a regular file on standard input and through a pipe;
// the reader reads both in blocks.
void expectVerdicts(const std::vector<Case>& cases) {
    for (const bool throughPipe : {false, true}) {
        ChildOptions options;
        options.inputThroughPipe = throughPipe;
        const char* const source = throughPipe ? " (pipe)" : " (file)";
        for (const Case& row : cases) {
            const ChildResult result = runChild(VALIDATOR_PATH, {}, row.input, options);
            EXPECT_EQ(result.output, row.output) << row.name << source;
            EXPECT_EQ(result.exitCode, row.output.empty() ? 0 : 3) << row.name << source;
            EXPECT_EQ(result.errors, "") << row.name << source;
        }
    }
}

TEST(Validator, Tests) {
    const std::vector<Case> cases = {
        {"sample", "5 10 5\r\n", ""},
        {"least values", "1 2 1\r\n", ""},
        {"greatest values", "100000 1000 999\r\n", ""},
        {"0x1A after the line end", "5 10 5\r\n\x1a", ""},
        {"0xFF ends the last token", "5 10 5\xff\r\n", ""},
        {"n too small", "0 10 5\r\n", fail("Integer 0 violates the range [1, 100000]")},
        {"n too large", "100001 10 5\r\n", fail("Integer 100001 violates the range [1, 100000]")},
        {"B too large", "5 1001 5\r\n", fail("Integer 1001 violates the range [1, 1000]")},
        {"T equal to B", "5 10 10\r\n", fail("Integer 10 violates the range [1, 9]")},
        {"B of 1 leaves no T", "5 1 1\r\n", fail("Integer 1 violates the range [1, 0]")},
        {"negative T", "5 10 -3\r\n", fail("Integer -3 violates the range [1, 9]")},
        {"two spaces", "5  10 5\r\n", fail("Unexpected white-space - token expected")},
        {"leading space", " 5 10 5\r\n", fail("Unexpected white-space - token expected")},
        {"no line end", "5 10 5", fail("Expected EOLN")},
        {"LF alone", "5 10 5\n", fail("Expected EOLN")},
        {"space before the line end", "5 10 5 \r\n", fail("Expected EOLN")},
        {"second line end", "5 10 5\r\n\r\n", fail("Expected EOF")},
        {"second line", "5 10 5\r\n7\r\n", fail("Expected EOF")},
        {"line end after n", "5\r\n10 5\r\n", fail("Unexpected character #13, but ' ' expected")},
        {"line end after B", "5 10\r\n", fail("Unexpected character #13, but ' ' expected")},
        {"letter", "5 x 5\r\n", fail("Expected integer, but \"x\" found")},
        {"leading zero", "5 010 5\r\n", fail("Expected integer, but \"010\" found")},
        {"beyond 32 bits", "5 10 99999999999\r\n",
         fail("Expected int32, but \"99999999999\" found")},
        {"wraps past 64 bits", "5 10 18446744073709551616\r\n",
         fail("Expected int64, but \"18446744073709551616\" found")},
        {"empty input", "", fail("Unexpected end of file - token expected")},
        {"tab as separator", "5\t10 5\r\n", fail("Unexpected character '\t', but ' ' expected")},
        {"input ends after B", "5 10", fail("Unexpected character '\xff', but ' ' expected")},
    };
    expectVerdicts(cases);
}

// The bytes after the last value, as whole tests.
TEST(Validator, LineEndAndFileEnd) {
    const std::string values = "5 10 5";
    expectVerdicts({
        {"CR LF then the end", values + "\r\n", ""},
        {"CR LF then 0x1A and more",
         values + "\r\n\x1a"
                  "garbage\r\n",
         ""},
        {"CR LF then 0xFF and more",
         values + "\r\n\xff"
                  "garbage",
         ""},
        {"CR LF then 0x1A 0x1A", values + "\r\n\x1a\x1a", ""},
        {"LF alone", values + "\n", fail("Expected EOLN")},
        {"LF CR", values + "\n\r", fail("Expected EOLN")},
        {"CR CR LF", values + "\r\r\n", fail("Expected EOLN")},
        {"CR space", values + "\r ", fail("Expected EOLN")},
        {"CR last", values + "\r", fail("Expected EOLN")},
        {"0x1A instead of the line end", values + "\x1a",
         fail("Expected integer, but \"5\x1a\" found")},
        {"tab", values + "\t\r\n", fail("Expected EOLN")},
        {"CR LF CR LF", values + "\r\n\r\n", fail("Expected EOF")},
        {"CR LF LF", values + "\r\n\n", fail("Expected EOF")},
        {"CR LF space", values + "\r\n ", fail("Expected EOF")},
        {"CR LF NUL", values + "\r\n\0"s, fail("Expected EOF")},
        {"0xFF then 0xFF", values + "\xff\xff\r\n", fail("Expected EOLN")},
        {"0xFF then the end", values + "\xff", fail("Expected EOLN")},
    });
}

// A 0xFF byte ends any token and is consumed like the end of the data.
TEST(Validator, ByteFFEndsATokenAnywhere) {
    expectVerdicts({
        {"after n", "5\xff 10 5\r\n", ""},
        {"after B", "5 10\xff 5\r\n", ""},
        {"after n, twice", "5\xff\xff 10 5\r\n",
         fail("Unexpected character '\xff', but ' ' expected")},
        {"before a token",
         "5 \xff"
         "10 5\r\n",
         fail("Unexpected end of file - token expected")},
        {"0x1A before a token",
         "5 \x1a"
         "10 5\r\n",
         fail("Unexpected end of file - token expected")},
    });
}

TEST(Validator, NulBytesAreNoDigits) {
    expectVerdicts({
        {"NUL after n", "5\0 10 5\r\n"s, fail("Expected integer, but \"5\0\" found"s)},
        {"NUL before n",
         "\0"
         "5 10 5\r\n"s,
         fail("Expected integer, but \"\0"
              "5\" found"s)},
        {"NUL inside T",
         "5 10 4\0"
         "2\r\n"s,
         fail("Expected integer, but \"4\0"
              "2\" found"s)},
        {"NUL for the space",
         "5\0"
         "10 5\r\n"s,
         fail("Expected integer, but \"5\0"
              "10\" found"s)},
        {"NUL for the second space", "5 10\0"s, fail("Expected integer, but \"10\0\" found"s)},
        {"NUL for the line end", "5 10 5\0\r\n"s, fail("Expected integer, but \"5\0\" found"s)},
    });
}

TEST(Validator, LongTokenIsQuotedWhole) {
    const std::string digits(1000, '7');
    const std::string letters(200000, 'q');  // spans several read blocks
    expectVerdicts({
        {"1000 digits as n", digits + " 10 5\r\n",
         fail("Expected integer, but \"" + digits + "\" found")},
        {"1000 digits as T", "5 10 " + digits + "\r\n",
         fail("Expected integer, but \"" + digits + "\" found")},
        {"letters to the end", "5 " + letters,
         fail("Expected integer, but \"" + letters + "\" found")},
    });
}

// Above a megabyte a token grows differently from a file (whose size bounds it) and from a pipe.
TEST(Validator, MegabytesTokenIsQuotedWhole) {
    const std::string digits(5 << 20, '1');
    const std::string verdict = fail("Expected integer, but \"" + digits + "\" found");
    expectVerdicts({
        {"to the end", digits, verdict},
        {"then the values", digits + " 10 5\r\n", verdict},
        {"then 0xFF", "5 " + digits + "\xff", verdict},
        {"after a valid line", "5 10 5\r\n" + digits, fail("Expected EOF")},
    });
}

// Tokens of every length where the reading changes its way: 20 bytes are still held (here an
// int64 fault), 21 are streamed into the verdict; and the edges of a 64 KiB read and of the
// 1 MiB stage of the output.
TEST(Validator, TokensAtEveryReadingEdgeAreQuotedWhole) {
    const std::size_t lengths[] = {
        20, 21, (1 << 16) - 1, 1 << 16, (1 << 16) + 1, (1 << 20) - 1, 1 << 20, (1 << 20) + 1};
    std::vector<Case> cases;
    for (const std::size_t length : lengths) {
        const std::string token(length, '7');
        const std::string kind = length == 20 ? "Expected int64" : "Expected integer";
        const std::string verdict = fail(kind + ", but \"" + token + "\" found");
        const std::string size = std::to_string(length);
        cases.push_back({"n of " + size + " bytes, then the test", token + " 10 5\r\n", verdict});
        cases.push_back({"n of " + size + " bytes to the end", token, verdict});
        cases.push_back({"T of " + size + " bytes, then 0xFF", "5 10 " + token + "\xff", verdict});
    }
    expectVerdicts(cases);
}

// Standard input need not start at the beginning of its file: what an earlier reader of the
// same file left (here 4100 bytes, past a page boundary) is not part of the test.
TEST(Validator, ReadsAFileFromWhereStandardInputStands) {
    const std::string skipped(4100, 'x');
    const struct {
        const char* name;
        std::string test;
        std::string output;
    } rows[] = {
        {"valid", "5 10 5\r\n", ""},
        {"invalid", "5 10 x\r\n", fail("Expected integer, but \"x\" found")},
        {"nothing left", "", fail("Unexpected end of file - token expected")},
    };
    for (const auto& row : rows) {
        TemporaryDirectory directory;
        directory.write("test", skipped + row.test);
        const ChildResult result = runChild(
            "/bin/sh",
            {"-c", "{ dd bs=4100 count=1 of=/dev/null status=none && exec \"$0\"; } < \"$1\"",
             VALIDATOR_PATH, directory.file("test")},
            "");
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.exitCode, row.output.empty() ? 0 : 3) << row.name;
        EXPECT_EQ(result.errors, "") << row.name;
    }
}

// A token larger than the memory the process may have is still quoted whole: a token too long
// to be an integer is written out while it is read, never held. The sanitizers' runtime cannot
// live under an address-space limit, so only the plain build runs it.
TEST(Validator, TokenBeyondTheMemoryLimitIsQuotedWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#else
    const std::string digits(80 << 20, '3');
    for (const bool throughPipe : {false, true}) {
        ChildOptions options;
        options.addressSpaceLimit = std::size_t{48} << 20;
        options.inputThroughPipe = throughPipe;
        const ChildResult result = runChild(VALIDATOR_PATH, {}, digits, options);
        // Compared as a whole but not shown: a difference would print 80 MiB.
        EXPECT_TRUE(result.output == fail("Expected integer, but \"" + digits + "\" found"))
            << (throughPipe ? "pipe" : "file") << ": " << result.output.size() << " bytes, "
            << result.output.substr(0, 60);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.errors, "");
    }
#endif
}

enum class Kind { Value, Integer, Int64, Int32 };

// Each token in the place of n, of B and of T; the other values are valid. A token that is an
// integer meets the bounds of its place.
TEST(Validator, TokensInEveryPosition) {
    const struct {
        std::string token;
        Kind kind;
    } tokens[] = {
        {"0", Kind::Value},
        {"1", Kind::Value},
        {"2", Kind::Value},
        {"9", Kind::Value},
        {"999", Kind::Value},
        {"1000", Kind::Value},
        {"1001", Kind::Value},
        {"100000", Kind::Value},
        {"100001", Kind::Value},
        {"-5", Kind::Value},
        {"2147483647", Kind::Value},
        {"-2147483648", Kind::Value},
        {"2147483648", Kind::Int32},
        {"-2147483649", Kind::Int32},
        {"9223372036854775807", Kind::Int32},
        {"-9223372036854775808", Kind::Int32},
        {"-0", Kind::Integer},
        {"00", Kind::Integer},
        {"01", Kind::Integer},
        {"007", Kind::Integer},
        {"+5", Kind::Integer},
        {"-", Kind::Integer},
        {"--5", Kind::Integer},
        {"5-", Kind::Integer},
        {"1e5", Kind::Integer},
        {"9223372036854775808", Kind::Integer},
        {"-9223372036854775809", Kind::Integer},
        {"18446744073709551616", Kind::Int64},
        {"99999999999999999999", Kind::Int64},
        {"100000000000000000000", Kind::Integer},
        {"0000000000000000000", Kind::Integer},
        {"5\x1a", Kind::Integer},
        {"\x0b"
         "5",
         Kind::Integer},
    };
    struct Position {
        const char* name;
        std::string before;
        std::string after;
        long lower;
        long upper;
    };
    const Position positions[] = {
        {"n", "", " 10 5\r\n", 1, 100000},
        {"B", "5 ", " 1\r\n", 1, 1000},
        {"T", "5 10 ", "\r\n", 1, 9},
    };
    std::vector<Case> cases;
    for (const Position& place : positions) {
        for (const auto& row : tokens) {
            std::string expected;
            switch (row.kind) {
                case Kind::Value: {
                    const long value = std::stol(row.token);
                    if (value < place.lower || value > place.upper) {
                        expected = fail("Integer " + row.token + " violates the range [" +
                                        std::to_string(place.lower) + ", " +
                                        std::to_string(place.upper) + "]");
                    } else if (std::string(place.name) == "B" && value == 1) {
                        expected = fail("Integer 1 violates the range [1, 0]");  // T = 1 >= B
                    }
                    break;
                }
                case Kind::Integer:
                    expected = fail("Expected integer, but \"" + row.token + "\" found");
                    break;
                case Kind::Int64:
                    expected = fail("Expected int64, but \"" + row.token + "\" found");
                    break;
                case Kind::Int32:
                    expected = fail("Expected int32, but \"" + row.token + "\" found");
                    break;
            }
            cases.push_back({std::string(place.name) + " = " + row.token,
                             place.before + row.token + place.after, expected});
        }
    }
    expectVerdicts(cases);
}

TEST(Validator, ArgumentsAreIgnored) {
    const ChildResult result = runChild(VALIDATOR_PATH, {"--help", "x"}, "5 10 5\r\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exitCode, 0);
}

// With the writer still holding the pipe open, the validator must decide after the 0x1A or 0xFF
// mark without waiting for more bytes: nothing after the mark is read.
TEST(Validator, StopsAtTheFileEndMarkOfAnOpenPipe) {
    for (const std::string& input : {"5 10 5\r\n\x1a"s, "5 10 5\r\n\xff"s}) {
        int toChild[2];
        ASSERT_EQ(::pipe(toChild), 0);
        TemporaryDirectory directory;
        const std::string outputPath = directory.file("stdout");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::close(toChild[0]);
            ::close(toChild[1]);
            ::dup2(::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            ::execl(VALIDATOR_PATH, VALIDATOR_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(toChild[0]);
        ASSERT_EQ(::write(toChild[1], input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
        // A generous bound that only a validator waiting for more input reaches.
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < 1000 && done == 0; ++waited) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        ::close(toChild[1]);
        EXPECT_NE(done, 0) << "the validator waited for bytes after the mark";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(readWholeFile(outputPath), "");
    }
}

// Nobody reads the verdict: the write fails, and the exit code is still that of the verdict.
TEST(Validator, VerdictIntoAClosedPipeStillExitsWithThree) {
    TemporaryDirectory directory;
    directory.write("stdin", "0 10 5\r\n");
    const std::string inputPath = directory.file("stdin");
    int fromChild[2];
    ASSERT_EQ(::pipe(fromChild), 0);
    ::close(fromChild[0]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(::open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(VALIDATOR_PATH, VALIDATOR_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fromChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
