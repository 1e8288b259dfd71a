// The harness shared by all eight programs: how "haul.in" may be laid out, what becomes of
// "haul.out", and the one-line errors when either file cannot be used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

// What each program prints for n = 5, B = 10, T = 5, where they do not all agree: the search
// and the scans take the first of two equally cheap pairs with the fewest small carriers, the
// closed forms the one with more.
const std::map<std::string, std::string> answersFor5_10_5 = {
    {"haul_qz_ok", "0 2\n"},          {"haul_qz", "1 0\n"},         {"haul_brute_swapped", "1 0\n"},
    {"haul_scan", "1 0\n"},           {"haul_scan_floor", "1 0\n"}, {"haul_scan_trunc", "1 0\n"},
    {"haul_greedy_roundup", "0 2\n"}, {"haul_greedy", "0 2\n"},
};

// `test` holds the exact bytes of "haul.in", and they must stand for the numbers 5, 10 and 5,
// since the rows have no expected answer of their own. `name` only labels a failure.
struct LayoutRow {
    const char* name;
    const char* test;
};

// The rows fix two rules of reading. White space of any kind and amount separates the numbers, and
// nothing after the last digit of the third number matters, even a letter that follows it
// directly. In the last row 010 must be read as decimal ten; taken as octal it would be 8 and give
// a different test.
const LayoutRow layoutRows[] = {
    {"one line, CR LF", "5 10 5\r\n"},
    {"one line, LF", "5 10 5\n"},
    {"no line end", "5 10 5"},
    {"three lines", "5\n10\n5\n"},
    {"three CR LF lines", "5\r\n10\r\n5\r\n"},
    {"tabs and several blanks", "\t 5  \t10\t\t   5 "},
    {"white space before the first number", "\n\r\n \t5 10 5\n"},
    {"text after the third number", "5 10 5 and then 7 8\n"},
    {"letters glued to the third number", "5 10 5x\n"},
    {"a second test after the first", "5 10 5\r\n1 2 1\r\n"},
    {"leading zeros and plus signs", "+05 010 +5\n"},
};

// Checks each program against each row, with a fresh directory for each pair because runSolution
// makes its own.
TEST(HarnessTest, EveryLayoutReadsTheSameThreeNumbers) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        for (const LayoutRow& row : layoutRows) {
            SCOPED_TRACE(program.name + ", " + row.name);
            const SolutionRun run = runSolution(program.path, row.test);
            EXPECT_TRUE(run.end.exited);
            EXPECT_EQ(run.end.exitCode, 0);
            EXPECT_EQ(run.end.errorText, "");
            // The answer is compared as an optional, so a missing "haul.out" (nullopt) is reported
            // as a mismatch and needs no check beforehand. at() throws for a name the map lacks,
            // so a program added to allSolutionPrograms() needs an entry in answersFor5_10_5 too.
            EXPECT_EQ(run.answer, answersFor5_10_5.at(program.name));
        }
    }
}

// No program reads its command line: `--help` or any other argument changes nothing.
TEST(HarnessTest, ArgumentsAreIgnored) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        SCOPED_TRACE(program.name);
        TemporaryDirectory directory;
        directory.write("haul.in", "5 10 5\r\n");
        // Calls runProcess directly because runSolution passes an empty argument list; the
        // directory is therefore prepared and read by hand here.
        const ProcessEnd end = runProcess(program.path, {"--help", "-x"}, directory.path());
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(end.errorText, "");
        EXPECT_EQ(readFileIfPresent(directory.file("haul.out")), answersFor5_10_5.at(program.name));
    }
}

// The old answer is 25 bytes long and the new one 4, as in "1 0\n". A program that wrote over the
// old bytes without truncating the file would leave their tail behind and fail the comparison.
TEST(HarnessTest, AnOldAnswerIsReplacedWhole) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        SCOPED_TRACE(program.name);
        TemporaryDirectory directory;
        directory.write("haul.in", "5 10 5\r\n");
        directory.write("haul.out", "123456789 987654321\nmore\n");
        const ProcessEnd end = runProcess(program.path, {}, directory.path());
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(readFileIfPresent(directory.file("haul.out")), answersFor5_10_5.at(program.name));
    }
}

// Each row prepares the test directory; the program must then end with exit code 1, this
// one line after "<program>: " on standard error, and "haul.out" as given (absent: nullopt).
struct FileProblemRow {
    const char* name;
    // Fills the new, empty directory before the program starts.
    std::function<void(const TemporaryDirectory&)> prepare;
    // Without the program's name and the line end, which the test adds, so that one row serves
    // every program.
    const char* expectedProblem;
    // An empty string means a regular file of no bytes. nullopt stands for no regular file at all,
    // so it also fits a "haul.out" that is a directory.
    std::optional<std::string> expectedAnswer;
};

void writeTest(const TemporaryDirectory& directory, const std::string& bytes) {
    directory.write("haul.in", bytes);
}

const char notThreeIntegers[] = "\"haul.in\" does not begin with three integers";

// Together the answers fix the order of the steps: "haul.in" is opened, then "haul.out" is created
// or emptied, and only then are the numbers read. So a missing input leaves no "haul.out", while
// an input that opens but cannot be used leaves an empty one. A directory belongs to the second
// kind, as opening it for reading succeeds and the read itself fails.
const std::vector<FileProblemRow> fileProblemRows = {
    {"no haul.in", [](const TemporaryDirectory&) {},
     "cannot open \"haul.in\": No such file or directory", std::nullopt},
    {"haul.in is a directory",
     [](const TemporaryDirectory& d) { std::filesystem::create_directory(d.file("haul.in")); },
     "cannot read \"haul.in\": Is a directory", std::string()},
    {"empty haul.in", [](const TemporaryDirectory& d) { writeTest(d, ""); }, notThreeIntegers,
     std::string()},
    {"only white space", [](const TemporaryDirectory& d) { writeTest(d, " \r\n\t\n"); },
     notThreeIntegers, std::string()},
    {"two integers", [](const TemporaryDirectory& d) { writeTest(d, "5 10\r\n"); },
     notThreeIntegers, std::string()},
    {"a word in place of the second",
     [](const TemporaryDirectory& d) { writeTest(d, "5 ten 5\r\n"); }, notThreeIntegers,
     std::string()},
    {"a lone minus as the third", [](const TemporaryDirectory& d) { writeTest(d, "5 10 -\r\n"); },
     notThreeIntegers, std::string()},
    {"text first", [](const TemporaryDirectory& d) { writeTest(d, "n=5 B=10 T=5\r\n"); },
     notThreeIntegers, std::string()},
    {"an old answer is emptied before the input is found wanting",
     [](const TemporaryDirectory& d) {
         // One number short, so the run fails after "haul.out" was opened; the old "1 0" must be
         // gone by then.
         writeTest(d, "5 10\r\n");
         d.write("haul.out", "1 0\n");
     },
     notThreeIntegers, std::string()},
    {"haul.out is a directory",
     [](const TemporaryDirectory& d) {
         // A valid test, so that the output is the only thing that can fail.
         writeTest(d, "5 10 5\r\n");
         std::filesystem::create_directory(d.file("haul.out"));
     },
     "cannot create \"haul.out\": Is a directory", std::nullopt},
};

TEST(HarnessTest, UnusableFilesEndWithOneLineAndExitCodeOne) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        for (const FileProblemRow& row : fileProblemRows) {
            SCOPED_TRACE(program.name + ", " + row.name);
            // New for each row and program: a "haul.out" left by an earlier run would break the
            // rows that expect none.
            TemporaryDirectory directory;
            row.prepare(directory);
            const ProcessEnd end = runProcess(program.path, {}, directory.path());
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.exitCode, 1);
            // Compares the whole of standard error, so a second line or a missing line end fails
            // as well. For haul_qz and the first row the text is: haul_qz: cannot open "haul.in":
            // No such file or directory.
            EXPECT_EQ(end.errorText, program.name + ": " + row.expectedProblem + "\n");
            EXPECT_EQ(readFileIfPresent(directory.file("haul.out")), row.expectedAnswer);
        }
    }
}

TEST(HarnessTest, AnAnswerThatCannotBeWrittenIsNoSuccess) {
    // /dev/full is a Linux device that refuses every write with "no space left"; where it is
    // missing the test is skipped, not failed.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
    for (const SolutionProgram& program : allSolutionPrograms()) {
        SCOPED_TRACE(program.name);
        TemporaryDirectory directory;
        directory.write("haul.in", "5 10 5\r\n");
        // Opening "haul.out" follows the link, so creating the file succeeds and only the writing
        // fails. This reaches a different error from the row where "haul.out" is a directory. The
        // answer is not compared, because there is no regular file to read.
        std::filesystem::create_symlink("/dev/full", directory.file("haul.out"));
        const ProcessEnd end = runProcess(program.path, {}, directory.path());
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.exitCode, 1);
        EXPECT_EQ(end.errorText,
                  program.name + ": cannot write \"haul.out\": No space left on device\n");
    }
}

}  // namespace
}  // namespace solutions
