// End-to-end tests of the checker program: it runs on real files in a fresh temporary directory,
// and each case compares the exit code and the whole verdict line. Covers hostile contestant
// outputs, every jury failure, the committed self-test cases, every generated answer file
// judged against itself, and the fast solutions' lines on the test set judged by their price.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int exitAccepted = 0;
constexpr int exitWrongAnswer = 1;
constexpr int exitWrongFormat = 2;
constexpr int exitJuryFailure = 3;

// Runs the checker with the given arguments in a directory of its own, so the paths in them
// must be absolute.
ChildResult runChecker(const std::vector<std::string>& arguments) {
    return runChild(CHECKER_PATH, arguments, "");
}

// One run on three files; a file that is nullopt is not created.
struct Case {
    std::string name;
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<std::string> answer;
    int exitCode;
    std::string verdict;  // the whole standard output; {input}, {output}, {answer} stand for paths
};

std::string withPaths(std::string text, const TemporaryDirectory& directory) {
    for (const char* name : {"input", "output", "answer"}) {
        const std::string marker = std::string("{") + name + "}";
        const std::string path = directory.file(std::string(name) + ".txt");
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
            text.replace(at, marker.size(), path);
        }
    }
    return text;
}

ChildResult runCase(const Case& row, const TemporaryDirectory& directory) {
    if (row.input) directory.write("input.txt", *row.input);
    if (row.output) directory.write("output.txt", *row.output);
    if (row.answer) directory.write("answer.txt", *row.answer);
    return runChecker(
        {directory.file("input.txt"), directory.file("output.txt"), directory.file("answer.txt")});
}

void expectCases(const std::vector<Case>& rows) {
    for (const Case& row : rows) {
        TemporaryDirectory directory;
        const ChildResult result = runCase(row, directory);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.output, withPaths(row.verdict, directory)) << row.name;
        EXPECT_EQ(result.errors, "") << row.name;
    }
}

const std::string sampleInput = "52 37 3\r\n";  // least price 39, by 0 13
const std::string sampleAnswer = "0 13\r\n";

// Hostile contestant outputs, made here since they are large or binary: each one gets OK, WA or
// PE with a short, printable verdict line, never a crash or a jury failure.
TEST(Checker, JudgesHostileOutputs) {
    const std::string bigToken(1 << 20, '1');
    const std::string first32(32, '1');
    const std::string accepted = "OK The pair 0 13 covers the load at the least price 39\n";
    expectCases({
        {"CR LF", sampleInput, "0 13\r\n", sampleAnswer, exitAccepted, accepted},
        {"blanks around and between", sampleInput, " \t\r\n0\r\n\r\n\t13 \t\r\n\n", sampleAnswer,
         exitAccepted, accepted},
        {"negative count", sampleInput, "-1 13\n", sampleAnswer, exitWrongAnswer,
         "WA The large count is negative: -1\n"},
        {"empty", sampleInput, "", sampleAnswer, exitWrongFormat,
         "PE Expected the large count, but the data ends\n"},
        {"only blanks", sampleInput, " \r\n\t\n", sampleAnswer, exitWrongFormat,
         "PE Expected the large count, but the data ends\n"},
        {"one count", sampleInput, "0\r\n", sampleAnswer, exitWrongFormat,
         "PE Expected the small count, but the data ends\n"},
        {"above int32", sampleInput, "2147483648 0\n", sampleAnswer, exitWrongFormat,
         "PE The large count is not a 32-bit integer: \"2147483648\"\n"},
        {"below int32", sampleInput, "0 -2147483649\n", sampleAnswer, exitWrongFormat,
         "PE The small count is not a 32-bit integer: \"-2147483649\"\n"},
        {"exponent", sampleInput, "1e5 0\n", sampleAnswer, exitWrongFormat,
         "PE The large count is not an integer: \"1e5\"\n"},
        {"leading zero", sampleInput, "0 013\n", sampleAnswer, exitWrongFormat,
         "PE The small count is not an integer: \"013\"\n"},
        {"minus zero", sampleInput, "-0 13\n", sampleAnswer, exitWrongFormat,
         "PE The large count is not an integer: \"-0\"\n"},
        {"plus sign", sampleInput, "+0 13\n", sampleAnswer, exitWrongFormat,
         "PE The large count is not an integer: \"+0\"\n"},
        {"huge token", sampleInput, bigToken, sampleAnswer, exitWrongFormat,
         "PE The large count is not a 32-bit integer: \"" + first32 + "\"...\n"},
        {"huge token after a count", sampleInput, "0 " + bigToken + "\n", sampleAnswer,
         exitWrongFormat, "PE The small count is not a 32-bit integer: \"" + first32 + "\"...\n"},
        {"huge letters", sampleInput, std::string(1 << 20, 'x'), sampleAnswer, exitWrongFormat,
         "PE The large count is not an integer: \"" + std::string(32, 'x') + "\"...\n"},
        {"binary bytes", sampleInput, std::string("\x01\x80\xfe\x7f", 4), sampleAnswer,
         exitWrongFormat, "PE The large count is not an integer: \"\\x01\\x80\\xfe\\x7f\"\n"},
        {"NUL inside a count", sampleInput,
         std::string("0 1\0"
                     "3\n",
                     6),
         sampleAnswer, exitWrongFormat, "PE The small count is not an integer: \"1\\x003\"\n"},
        {"NUL bytes only", sampleInput, std::string(5, '\0'), sampleAnswer, exitWrongFormat,
         "PE The large count is not an integer: \"\\x00\\x00\\x00\\x00\\x00\"\n"},
        {"0xFF ending a count", sampleInput, "0 13\xff", sampleAnswer, exitWrongFormat,
         "PE The small count is not an integer: \"13\\xff\"\n"},
        {"extra count", sampleInput, "0 13 0\n", sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"0\"\n"},
        {"second line", sampleInput, "0 13\r\n0 13\r\n", sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"0\"\n"},
        {"0x1A after the counts", sampleInput, "0 13\r\n\x1a", sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"\\x1a\"\n"},
        {"0xFF after the counts", sampleInput, "0 13\r\n\xff", sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"\\xff\"\n"},
        {"NUL after the counts", sampleInput, std::string("0 13\n\0", 6), sampleAnswer,
         exitWrongFormat, "PE Extra data after the two counts: \"\\x00\"\n"},
        {"huge extra token", sampleInput, "0 13 " + bigToken, sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"" + first32 + "\"...\n"},
        {"missing output file", sampleInput, std::nullopt, sampleAnswer, exitWrongFormat,
         "PE Cannot open file \"{output}\"\n"},
    });
}

// A 1 GiB token, made as a sparse file so that it costs no disk: judged by its first bytes.
TEST(Checker, JudgesAGibibyteTokenByItsFirstBytes) {
    TemporaryDirectory directory;
    const std::string input = directory.file("input.txt");
    const std::string output = directory.file("output.txt");
    const std::string answer = directory.file("answer.txt");
    directory.write("input.txt", sampleInput);
    directory.write("answer.txt", sampleAnswer);
    directory.write("output.txt", "1");
    fs::resize_file(output, std::uintmax_t{1} << 30);
    const ChildResult result = runChecker({input, output, answer});
    EXPECT_EQ(result.exitCode, exitWrongFormat);
    std::string quotedNuls;
    for (int i = 0; i < 31; ++i) quotedNuls += "\\x00";
    EXPECT_EQ(result.output, "PE The large count is not an integer: \"1" + quotedNuls + "\"...\n");
}

TEST(Checker, ReadsHugeBlankRunsWhole) {
    const std::string blanks(1 << 20, ' ');
    expectCases({
        {"blanks before", sampleInput, blanks + "0 13", sampleAnswer, exitAccepted,
         "OK The pair 0 13 covers the load at the least price 39\n"},
        {"blanks after", sampleInput, "0 13" + blanks + "\r\n", sampleAnswer, exitAccepted,
         "OK The pair 0 13 covers the load at the least price 39\n"},
        {"extra after blanks", sampleInput, "0 13" + blanks + "9", sampleAnswer, exitWrongFormat,
         "PE Extra data after the two counts: \"9\"\n"},
    });
}

// Random outputs over the bytes that matter (digits, signs, blanks, NUL, 0x1A, 0xFF, letters):
// every one ends with OK, WA or PE and one printable verdict line, never a crash or a FAIL.
TEST(Checker, GivesEveryRandomOutputAContestantVerdict) {
    const std::string alphabet = std::string("0123456789-+ \t\r\nxe\x1a\xff\x80", 21) + '\0';
    std::mt19937_64 engine(20261222);
    const auto below = [&engine](uint64_t bound) { return engine() % bound; };
    TemporaryDirectory directory;
    directory.write("input.txt", sampleInput);
    directory.write("answer.txt", sampleAnswer);
    const int runs = 200;
    int accepted = 0;
    for (int run = 0; run < runs; ++run) {
        std::string bytes = run % 2 == 0 ? "0 13" : "";  // half of them start like an answer
        const uint64_t length = below(12);
        for (uint64_t i = 0; i < length; ++i) bytes += alphabet[below(alphabet.size())];
        directory.write("output.txt", bytes);
        const ChildResult result =
            runChecker({directory.file("input.txt"), directory.file("output.txt"),
                        directory.file("answer.txt")});
        const std::string& line = result.output;
        const bool contestantWord =
            line.rfind("OK ", 0) == 0 || line.rfind("WA ", 0) == 0 || line.rfind("PE ", 0) == 0;
        const bool printableLine =
            !line.empty() && line.back() == '\n' &&
            std::all_of(line.begin(), line.end() - 1, [](char c) { return c >= 0x20 && c < 0x7f; });
        EXPECT_TRUE(result.exitCode >= exitAccepted && result.exitCode <= exitWrongFormat &&
                    contestantWord && printableLine)
            << "run " << run << ": exit " << result.exitCode << ", " << line;
        if (result.exitCode == exitAccepted) ++accepted;
    }
    std::printf("%d random outputs judged, %d accepted\n", runs, accepted);
}

// Faults in the jury's files that the committed self-tests cannot hold: missing files.
TEST(Checker, BlamesTheJuryForMissingFiles) {
    expectCases({
        {"answer missing", sampleInput, "0 13\n", std::nullopt, exitJuryFailure,
         "FAIL Cannot open file \"{answer}\" (answer)\n"},
        {"input missing", std::nullopt, "0 13\n", sampleAnswer, exitJuryFailure,
         "FAIL Cannot open file \"{input}\" (input)\n"},
        {"input fault beats missing others", "52 37\r\n", std::nullopt, std::nullopt,
         exitJuryFailure, "FAIL Expected one space after B, but found the blank #13 (input)\n"},
        {"answer fault beats a missing output", sampleInput, std::nullopt, "0 12\r\n",
         exitJuryFailure, "FAIL The pair 0 12 covers only 48 of 52 units (answer)\n"},
        {"dearer answer beats a missing output", sampleInput, std::nullopt, "1 1\r\n",
         exitJuryFailure,
         "FAIL The pair 1 1 covers the load at price 40, but the least is 39 (answer)\n"},
    });
}

// INPUT must be exactly one test: n B T with single spaces, CR LF, then the real end of the
// data. A 0x1A or 0xFF byte is no end here, and a huge token is quoted by its first bytes.
TEST(Checker, TakesOnlyExactlyOneTestAsInput) {
    const std::string hugeToken(1 << 20, '5');
    const auto fail = [](const std::string& message) { return "FAIL " + message + " (input)\n"; };
    const std::vector<std::pair<std::string, std::string>> rows = {
        // {input, verdict}
        {"", fail("Expected n, but the data ends")},
        {" 52 37 3\r\n", fail("Expected n, but found the blank #32")},
        {"\r\n52 37 3\r\n", fail("Expected n, but found the blank #13")},
        {"52 37 ", fail("Expected T, but the data ends")},
        {"52 37", fail("Expected one space after B, but the data ends")},
        {"52\t37 3\r\n", fail("Expected one space after n, but found the blank #9")},
        {"52\n37 3\r\n", fail("Expected one space after n, but found the blank #10")},
        {"52 37 3 \r\n", fail("Expected the line end CR LF right after T")},
        {"52 37 3\r", fail("Expected the line end CR LF right after T")},
        {"52 37 3\r\r\n", fail("Expected the line end CR LF right after T")},
        {"52 37 3\n\r", fail("Expected the line end CR LF right after T")},
        {"52 37 3\r\n\r\n", fail("Extra data after the test's line: \"\\x0d\\x0a\"")},
        {"52 37 3\r\n ", fail("Extra data after the test's line: \" \"")},
        {"52 37 3\r\n\xff", fail("Extra data after the test's line: \"\\xff\"")},
        {std::string("52 37 3\r\n\0", 10), fail("Extra data after the test's line: \"\\x00\"")},
        {"52 37 3\r\n" + hugeToken,
         fail("Extra data after the test's line: \"" + std::string(32, '5') + "\"...")},
        {"52 37 3\xff\r\n", fail("T is not an integer: \"3\\xff\"")},
        {"52 37 3\x1a", fail("T is not an integer: \"3\\x1a\"")},
        {"\x1a", fail("n is not an integer: \"\\x1a\"")},
        {"052 37 3\r\n", fail("n is not an integer: \"052\"")},
        {"-0 37 3\r\n", fail("n is not an integer: \"-0\"")},
        {"+52 37 3\r\n", fail("n is not an integer: \"+52\"")},
        {"52 37 3.0\r\n", fail("T is not an integer: \"3.0\"")},
        {"2147483648 37 3\r\n", fail("n is not a 32-bit integer: \"2147483648\"")},
        {hugeToken + " 37 3\r\n",
         fail("n is not a 32-bit integer: \"" + std::string(32, '5') + "\"...")},
        {"-5 37 3\r\n", fail("n is -5, outside [1, 100000]")},
        {"100001 37 3\r\n", fail("n is 100001, outside [1, 100000]")},
        {"52 0 3\r\n", fail("B is 0, outside [1, 1000]")},
        {"52 1 1\r\n", fail("T is 1, outside [1, 0]")},
        {"52 37 0\r\n", fail("T is 0, outside [1, 36]")},
    };
    std::vector<Case> cases;
    for (const auto& [input, verdict] : rows) {
        cases.push_back({"input " + input.substr(0, 20), input, "0 13\n", sampleAnswer,
                         exitJuryFailure, verdict});
    }
    // The bounds themselves are valid tests.
    cases.push_back({"least test", "1 2 1\r\n", "0 1\n", "0 1\r\n", exitAccepted,
                     "OK The pair 0 1 covers the load at the least price 1\n"});
    cases.push_back({"largest test", "100000 1000 999\r\n", "2000 0\n", "2000 0\r\n", exitAccepted,
                     "OK The pair 2000 0 covers the load at the least price 2000000\n"});
    expectCases(cases);
}

// The jury's pair must be a cheapest covering pair, whatever the output holds; the contestant's
// messages quote the least price computed from the test, never the jury's.
TEST(Checker, JudgesTheJuryAnswerByTheLeastPrice) {
    const std::string input = "58 20 2\r\n";  // least price 24, by 1 2
    const std::string dearer =
        "FAIL The pair 3 0 covers the load at price 60, but the least is 24 "
        "(answer)\n";
    expectCases({
        {"dearer jury, same output", input, "3 0\n", "3 0\r\n", exitJuryFailure, dearer},
        {"dearer jury, cheapest output", input, "1 2\n", "3 0\r\n", exitJuryFailure, dearer},
        {"dearer jury, dearer output", input, "4 0\n", "3 0\r\n", exitJuryFailure, dearer},
        {"dearer jury, malformed output", input, "x", "3 0\r\n", exitJuryFailure, dearer},
        {"dearer jury, empty output", input, "", "3 0\r\n", exitJuryFailure, dearer},
        {"dearer jury by one", input, "1 2\n", "0 15\r\n", exitJuryFailure,
         "FAIL The pair 0 15 covers the load at price 30, but the least is 24 (answer)\n"},
        {"cheapest jury, dearer output", input, "4 0\n", "1 2\r\n", exitWrongAnswer,
         "WA The pair 4 0 covers the load at price 80, but the least is 24\n"},
        {"cheapest jury, other dearer output", input, "3 0\n", "1 2\r\n", exitWrongAnswer,
         "WA The pair 3 0 covers the load at price 60, but the least is 24\n"},
        {"cheapest jury, same output", input, "1 2\n", "1 2\r\n", exitAccepted,
         "OK The pair 1 2 covers the load at the least price 24\n"},
        {"jury tie, other cheapest output", "5 2 1\r\n", "0 2\n", "1 0\r\n", exitAccepted,
         "OK The pair 0 2 covers the load at the least price 2\n"},
    });
}

TEST(Checker, AnswersHelpAndRefusesAWrongCommandLine) {
    const std::string usage = "usage: checker INPUT OUTPUT ANSWER | checker --help";
    const ChildResult help = runChecker({"--help"});
    EXPECT_EQ(help.exitCode, exitAccepted);
    EXPECT_EQ(help.output.substr(0, help.output.find('\n')), usage);
    EXPECT_NE(help.output.find("3 FAIL"), std::string::npos) << help.output;
    EXPECT_EQ(help.errors, "");
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}, {"--help", "b"}};
    for (const auto& arguments : wrong) {
        const ChildResult result = runChecker(arguments);
        EXPECT_EQ(result.exitCode, exitJuryFailure) << arguments.size() << " arguments";
        EXPECT_EQ(result.output, "") << arguments.size() << " arguments";
        EXPECT_EQ(result.errors, "checker: expected 3 arguments (INPUT OUTPUT ANSWER), got " +
                                     std::to_string(arguments.size()) + "\n" + usage + "\n")
            << arguments.size() << " arguments";
    }
}

// The committed cases: each folder holds input, output, answer, the expected exit code and,
// where fixed, the whole expected verdict line.
TEST(Checker, PassesItsSelfTests) {
    const std::vector<std::string> words = {"OK ", "WA ", "PE ", "FAIL "};
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(CHECKER_SELFTESTS_DIR)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    ASSERT_FALSE(folders.empty()) << "no self-test folders in " << CHECKER_SELFTESTS_DIR;
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        const std::string expectedText = readWholeFile(folder / "expected");
        ASSERT_TRUE(expectedText.size() == 2 && expectedText[0] >= '0' && expectedText[0] <= '3' &&
                    expectedText[1] == '\n')
            << name << ": expected must hold one exit code 0..3 and a newline";
        const int expected = expectedText[0] - '0';
        const ChildResult result =
            runChecker({(folder / "input").string(), (folder / "output").string(),
                        (folder / "answer").string()});
        EXPECT_EQ(result.exitCode, expected) << name;
        EXPECT_EQ(result.output.rfind(words[std::size_t(expected)], 0), 0u)
            << name << ": " << result.output;
        if (fs::exists(folder / "verdict")) {
            EXPECT_EQ(result.output, readWholeFile(folder / "verdict")) << name;
        }
    }
}

TEST(Checker, AcceptsEveryGeneratedAnswerAgainstItself) {
    const fs::path testset = TESTSET_DIR;
    if (!fs::is_directory(testset)) GTEST_SKIP() << "no generated test set in " << testset;
    std::vector<fs::path> answers;
    for (const auto& entry : fs::directory_iterator(testset)) {
        if (entry.path().extension() == ".ans") answers.push_back(entry.path());
    }
    if (answers.empty()) GTEST_SKIP() << "no answer files in " << testset;
    std::sort(answers.begin(), answers.end());
    for (const fs::path& answer : answers) {
        fs::path input = answer;
        input.replace_extension(".in");
        const ChildResult result = runChecker({input.string(), answer.string(), answer.string()});
        EXPECT_EQ(result.exitCode, exitAccepted) << answer << ": " << result.output;
        EXPECT_EQ(result.output.rfind("OK ", 0), 0u) << answer;
    }
}

// The answers of the fast wrong solutions on every generated test, each line that differs from
// the jury's judged against it: the checker accepts exactly the covering pairs at the least
// price, which is computed here, not taken from the jury. Some of those lines cost the same as
// the jury's (the closed form prefers small carriers on a tie, the scan large ones), and they
// must be accepted too.
struct JudgedSolution {
    const char* name;
    const char* path;
};

const std::vector<JudgedSolution> judgedSolutions = {
#include "judged_solution_paths.inc"
};

// Runs a solution in `directory` on the test and returns what it wrote to haul.out.
std::string runSolution(const JudgedSolution& solution, const TemporaryDirectory& directory,
                        const std::string& test) {
    directory.write("haul.in", test);
    fs::remove(directory.file("haul.out"));
    ChildOptions options;
    options.workingDirectory = directory.path();
    const ChildResult result = runChild(solution.path, {}, "", options);
    EXPECT_EQ(result.exitCode, 0) << solution.name;
    return readWholeFile(directory.file("haul.out"));
}

// The least price over every large count that may be part of a cheapest pair, each with the
// fewest small carriers that cover the rest.
int64_t leastPriceOf(int64_t n, int64_t largePrice, int64_t smallPrice) {
    int64_t least = INT64_MAX;
    for (int64_t large = 0; large <= (n + 49) / 50; ++large) {
        const int64_t rest = std::max<int64_t>(0, n - 50 * large);
        least = std::min(least, large * largePrice + (rest + 3) / 4 * smallPrice);
    }
    return least;
}

TEST(Checker, AcceptsExactlyTheCheapestAnswersOfTheSolutions) {
    const fs::path testset = TESTSET_DIR;
    if (!fs::is_directory(testset)) GTEST_SKIP() << "no generated test set in " << testset;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(testset)) {
        if (entry.path().extension() == ".in") inputs.push_back(entry.path());
    }
    if (inputs.empty()) GTEST_SKIP() << "no tests in " << testset;
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(judgedSolutions.empty()) << "no solution is built";

    TemporaryDirectory directory;
    const std::string output = directory.file("haul.out");
    int accepted = 0;
    int rejected = 0;
    for (const fs::path& input : inputs) {
        const std::string test = readWholeFile(input);
        fs::path answer = input;
        answer.replace_extension(".ans");
        std::istringstream values(test);
        int64_t n = 0, largePrice = 0, smallPrice = 0;
        values >> n >> largePrice >> smallPrice;
        const int64_t least = leastPriceOf(n, largePrice, smallPrice);
        for (const JudgedSolution& solution : judgedSolutions) {
            const std::string printed = runSolution(solution, directory, test);
            if (printed == readWholeFile(answer)) continue;  // the jury's own line is judged above
            std::istringstream counts(printed);
            int64_t large = -1, small = -1;
            counts >> large >> small;
            const bool cheapest = large >= 0 && small >= 0 && 50 * large + 4 * small >= n &&
                                  large * largePrice + small * smallPrice == least;
            const ChildResult result = runChecker({input.string(), output, answer.string()});
            const std::string row = std::string(solution.name) + " on " +
                                    input.filename().string() + " printing " + printed;
            EXPECT_EQ(result.exitCode, cheapest ? exitAccepted : exitWrongAnswer)
                << row << ": " << result.output;
            ++(cheapest ? accepted : rejected);
        }
    }
    EXPECT_GT(accepted, 0) << "no cheapest answer differs from the jury's";
    EXPECT_GT(rejected, 0) << "no wrong answer among the solutions";
    std::printf("%d lines unlike the jury's: %d accepted, %d rejected\n", accepted + rejected,
                accepted, rejected);
}

}  // namespace
