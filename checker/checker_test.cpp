// End-to-end tests of the checker program: it runs on real files in a fresh temporary directory,
// and each case compares the exit code and the whole verdict line. Covers hostile contestant
// outputs, every jury failure, the committed self-test cases, every generated answer file
// judged against itself, and the fast solutions' lines on the test set judged by their price.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int exitAccepted = 0;
constexpr int exitWrongAnswer = 1;
constexpr int exitWrongFormat = 2;
constexpr int exitJuryFailure = 3;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fresh directory, removed with everything in it at the end of the test.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "checker_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

struct RunResult {
    int exitCode = -1;  // -1: did not exit normally (a crash)
    std::string standardOutput;
    std::string standardError;
};

// Runs the checker with the given arguments; its two output streams go to files in `directory`.
RunResult runChecker(const std::vector<std::string>& arguments, const fs::path& directory) {
    const fs::path outPath = directory / "checker.stdout";
    const fs::path errPath = directory / "checker.stderr";
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) {
            _exit(127);
        }
        std::vector<char*> argv;
        std::string program = CHECKER_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (auto& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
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

std::string withPaths(std::string text, const fs::path& directory) {
    for (const char* name : {"input", "output", "answer"}) {
        const std::string marker = std::string("{") + name + "}";
        const std::string path = (directory / (std::string(name) + ".txt")).string();
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
            text.replace(at, marker.size(), path);
        }
    }
    return text;
}

RunResult runCase(const Case& row, const TemporaryDirectory& directory) {
    const fs::path input = directory.path() / "input.txt";
    const fs::path output = directory.path() / "output.txt";
    const fs::path answer = directory.path() / "answer.txt";
    if (row.input) writeFile(input, *row.input);
    if (row.output) writeFile(output, *row.output);
    if (row.answer) writeFile(answer, *row.answer);
    return runChecker({input.string(), output.string(), answer.string()}, directory.path());
}

void expectCases(const std::vector<Case>& rows) {
    for (const Case& row : rows) {
        TemporaryDirectory directory;
        const RunResult result = runCase(row, directory);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.standardOutput, withPaths(row.verdict, directory.path())) << row.name;
        EXPECT_EQ(result.standardError, "") << row.name;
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
    const fs::path input = directory.path() / "input.txt";
    const fs::path output = directory.path() / "output.txt";
    const fs::path answer = directory.path() / "answer.txt";
    writeFile(input, sampleInput);
    writeFile(answer, sampleAnswer);
    writeFile(output, "1");
    fs::resize_file(output, std::uintmax_t{1} << 30);
    const RunResult result =
        runChecker({input.string(), output.string(), answer.string()}, directory.path());
    EXPECT_EQ(result.exitCode, exitWrongFormat);
    std::string quotedNuls;
    for (int i = 0; i < 31; ++i) quotedNuls += "\\x00";
    EXPECT_EQ(result.standardOutput,
              "PE The large count is not an integer: \"1" + quotedNuls + "\"...\n");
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
    const fs::path input = directory.path() / "input.txt";
    const fs::path output = directory.path() / "output.txt";
    const fs::path answer = directory.path() / "answer.txt";
    writeFile(input, sampleInput);
    writeFile(answer, sampleAnswer);
    const int runs = 200;
    int accepted = 0;
    for (int run = 0; run < runs; ++run) {
        std::string bytes = run % 2 == 0 ? "0 13" : "";  // half of them start like an answer
        const uint64_t length = below(12);
        for (uint64_t i = 0; i < length; ++i) bytes += alphabet[below(alphabet.size())];
        writeFile(output, bytes);
        const RunResult result =
            runChecker({input.string(), output.string(), answer.string()}, directory.path());
        const std::string& line = result.standardOutput;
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
         exitJuryFailure, "FAIL Unexpected end of file - token expected (input)\n"},
        {"answer fault beats a missing output", sampleInput, std::nullopt, "0 12\r\n",
         exitJuryFailure, "FAIL The pair 0 12 covers only 48 of 52 units (answer)\n"},
    });
}

TEST(Checker, RefusesAWrongCommandLine) {
    TemporaryDirectory directory;
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}}) {
        const RunResult result = runChecker(arguments, directory.path());
        EXPECT_EQ(result.exitCode, exitJuryFailure) << arguments.size() << " arguments";
        EXPECT_EQ(result.standardOutput, "") << arguments.size() << " arguments";
        EXPECT_EQ(result.standardError, "usage: checker INPUT OUTPUT ANSWER\n")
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
        const std::string expectedText = readFile(folder / "expected");
        ASSERT_TRUE(expectedText.size() == 2 && expectedText[0] >= '0' && expectedText[0] <= '3' &&
                    expectedText[1] == '\n')
            << name << ": expected must hold one exit code 0..3 and a newline";
        const int expected = expectedText[0] - '0';
        TemporaryDirectory directory;
        const RunResult result =
            runChecker({(folder / "input").string(), (folder / "output").string(),
                        (folder / "answer").string()},
                       directory.path());
        EXPECT_EQ(result.exitCode, expected) << name;
        EXPECT_EQ(result.standardOutput.rfind(words[std::size_t(expected)], 0), 0u)
            << name << ": " << result.standardOutput;
        if (fs::exists(folder / "verdict")) {
            EXPECT_EQ(result.standardOutput, readFile(folder / "verdict")) << name;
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
    TemporaryDirectory directory;
    for (const fs::path& answer : answers) {
        fs::path input = answer;
        input.replace_extension(".in");
        const RunResult result =
            runChecker({input.string(), answer.string(), answer.string()}, directory.path());
        EXPECT_EQ(result.exitCode, exitAccepted) << answer << ": " << result.standardOutput;
        EXPECT_EQ(result.standardOutput.rfind("OK ", 0), 0u) << answer;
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
std::string runSolution(const JudgedSolution& solution, const fs::path& directory,
                        const std::string& test) {
    writeFile(directory / "haul.in", test);
    fs::remove(directory / "haul.out");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        execl(solution.path, solution.path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << solution.name;
    return readFile(directory / "haul.out");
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
    const fs::path output = directory.path() / "haul.out";
    int accepted = 0;
    int rejected = 0;
    for (const fs::path& input : inputs) {
        const std::string test = readFile(input);
        fs::path answer = input;
        answer.replace_extension(".ans");
        std::istringstream values(test);
        int64_t n = 0, largePrice = 0, smallPrice = 0;
        values >> n >> largePrice >> smallPrice;
        const int64_t least = leastPriceOf(n, largePrice, smallPrice);
        for (const JudgedSolution& solution : judgedSolutions) {
            const std::string printed = runSolution(solution, directory.path(), test);
            if (printed == readFile(answer)) continue;  // the jury's own line is judged above
            std::istringstream counts(printed);
            int64_t large = -1, small = -1;
            counts >> large >> small;
            const bool cheapest = large >= 0 && small >= 0 && 50 * large + 4 * small >= n &&
                                  large * largePrice + small * smallPrice == least;
            const RunResult result =
                runChecker({input.string(), output.string(), answer.string()}, directory.path());
            const std::string row = std::string(solution.name) + " on " +
                                    input.filename().string() + " printing " + printed;
            EXPECT_EQ(result.exitCode, cheapest ? exitAccepted : exitWrongAnswer)
                << row << ": " << result.standardOutput;
            ++(cheapest ? accepted : rejected);
        }
    }
    EXPECT_GT(accepted, 0) << "no cheapest answer differs from the jury's";
    EXPECT_GT(rejected, 0) << "no wrong answer among the solutions";
    std::printf("%d lines unlike the jury's: %d accepted, %d rejected\n", accepted + rejected,
                accepted, rejected);
}

}  // namespace
