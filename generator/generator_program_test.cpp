// The generator program end to end: exact bytes on standard output, one error line on
// standard error, and its exit codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

// Runs the generator on the words of the argument text.
ChildResult runGenerator(const std::string& arguments) {
    std::istringstream text(arguments);
    // Splitting on white space means an empty text yields no words at all, which is how the "no
    // arguments" row works; an empty argument or one holding a space cannot be expressed here.
    std::vector<std::string> words;
    for (std::string word; text >> word;) words.push_back(word);
    return runChild(GENERATOR_PATH, words, "");
}

// The expected texts are spelled out instead of taken from generator_messages.h, so a change of
// wording there fails here until both agree.
TEST(GeneratorProgram, WritesTheTestOrOneErrorLine) {
    struct Row {
        const char* name;
        const char* arguments;
        int exitCode;
        const char* standardOutput;
        std::string standardError;
    };
    // Ends with the newline that main adds when it prints the usage after a bad-argument error.
    const std::string usage =
        "usage: generator fixed N B T | random FAMILY NMIN NMAX SEED"
        " | residue FAMILY MODULUS REMAINDER NMIN NMAX SEED | --help\n";
    // Error rows expect empty standard output, so a refused command must not leave part of a test
    // behind.
    const Row rows[] = {
        {"fixed smallest", "fixed 1 2 1", 0, "1 2 1\r\n", ""},
        {"fixed largest", "fixed 100000 1000 999", 0, "100000 1000 999\r\n", ""},
        {"no arguments", "", 2, "",
         "generator: no mode given (expected fixed, random or residue)\n" + usage},
        {"T not below B", "fixed 5 10 10", 2, "", "generator: T is 10, outside [1, 9]\n" + usage},
        {"not a number", "fixed 5 x 1", 2, "",
         "generator: B is \"x\", not a whole number in [2, 1000]\n" + usage},
        {"unknown family", "random cheap 1 2 3", 2, "",
         "generator: unknown price family \"cheap\" (expected any, below12, at12, above12, "
         "at12half, above12half, at13 or above13)\n" +
             usage},
        {"help among other arguments", "fixed --help", 2, "",
         "generator: mode fixed takes 3 arguments, got 1\n" + usage},
    };
    for (const Row& row : rows) {
        const ChildResult result = runGenerator(row.arguments);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the name tells
        // which row failed.
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.output, row.standardOutput) << row.name;
        EXPECT_EQ(result.errors, row.standardError) << row.name;
    }
}

TEST(GeneratorProgram, AnswersHelp) {
    const ChildResult result = runGenerator("--help");
    EXPECT_EQ(result.exitCode, 0);
    // Compares only the first line, so the explanatory text below it can be reworded freely, apart
    // from the phrase checked next.
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
              "usage: generator fixed N B T | random FAMILY NMIN NMAX SEED"
              " | residue FAMILY MODULUS REMAINDER NMIN NMAX SEED | --help");
    EXPECT_NE(result.output.find("Exit codes: 0 test written"), std::string::npos);
    EXPECT_EQ(result.errors, "");
}

// Each run is a new process, so equal output for seed 5 cannot come from state kept between calls.
// The seeds are fixed, which keeps the inequality from failing by chance from one run to the next.
TEST(GeneratorProgram, RandomTestIsReproducibleAndSeedDependent) {
    const ChildResult first = runGenerator("random any 1 100000 5");
    const ChildResult again = runGenerator("random any 1 100000 5");
    const ChildResult other = runGenerator("random any 1 100000 6");
    // Without this check, two failed runs with empty output would pass as reproducible.
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.errors, "");
    EXPECT_EQ(first.output, again.output);
    EXPECT_NE(first.output, other.output);
}

// A short test fits in the stdio buffer, so the error appears when writeOut flushes, not at
// fwrite; this covers the fflush result. The word after the -c script becomes $0, and exec
// replaces the shell, so the exit code is the generator's own.
TEST(GeneratorProgram, ReportsAFailedWrite) {
    // The shell only points standard output at a full device and then becomes the generator.
    const ChildResult result =
        runChild("/bin/sh", {"-c", "exec \"$0\" fixed 1 2 1 >/dev/full", GENERATOR_PATH}, "");
    // Stops here on a signal, since the exact comparisons below would only obscure the cause.
    ASSERT_LT(result.exitCode, 128) << "ended by signal " << result.exitCode - 128;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "generator: cannot write the test to standard output\n");
}

}  // namespace
