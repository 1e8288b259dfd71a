// The generated test set: it follows the plan, every test holds exactly the bytes of a valid
// test, no two are equal, every answer is a cheapest pair, the loads keep every load rule
// (structures, bounds and remainders reached, none in the machine-dependent band), and the
// statement's samples are its first tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "testset/load_rules.h"
#include "testset/test_support.h"

namespace haul_testset {
namespace {

namespace fs = std::filesystem;

class GeneratedTestSet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { tests_ = loadGeneratedTests(TESTSET_DIR); }
    static std::vector<GeneratedTest> tests_;

    void SetUp() override { ASSERT_FALSE(tests_.empty()) << "no test set in " << TESTSET_DIR; }
};
std::vector<GeneratedTest> GeneratedTestSet::tests_;

// A canonical positive decimal: digits, the first not 0.
bool isPositiveDecimal(const std::string& text) {
    if (text.empty() || text[0] == '0') return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Digits, no leading zero unless the number is 0.
bool isCanonicalCount(const std::string& text) { return text == "0" || isPositiveDecimal(text); }

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Exactly "n B T" CR LF within the limits, and nothing else: the legacy end-of-file rule
// would let a trailing 0x1A or 0xFF byte through, this check does not.
bool holdsOnlyAValidTest(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return false;
    const std::vector<std::string> numbers = splitOn(bytes.substr(0, bytes.size() - 2), ' ');
    if (numbers.size() != 3) return false;
    for (const std::string& number : numbers) {
        if (!isPositiveDecimal(number) || number.size() > 6) return false;
    }
    const long long n = std::stoll(numbers[0]);
    const long long b = std::stoll(numbers[1]);
    const long long t = std::stoll(numbers[2]);
    return n <= 100000 && b <= 1000 && t < b;
}

TEST(StrictTestLayout, RejectsEveryByteBeyondTheValidLayout) {
    struct Row {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Row rows[] = {
        {"plain", "5 10 5\r\n", true},
        {"limits", "100000 1000 999\r\n", true},
        {"trailing 0x1A", std::string("5 10 5\r\n\x1a"), false},
        {"trailing 0xFF", std::string("5 10 5\r\n\xff"), false},
        {"0xFF ending a number", std::string("5 10 5\xff\r\n"), false},
        {"LF alone", "5 10 5\n", false},
        {"no line end", "5 10 5", false},
        {"second line end", "5 10 5\r\n\r\n", false},
        {"two spaces", "5  10 5\r\n", false},
        {"tab", "5\t10 5\r\n", false},
        {"leading zero", "05 10 5\r\n", false},
        {"zero", "0 10 5\r\n", false},
        {"T equal to B", "5 10 10\r\n", false},
        {"n too large", "100001 10 5\r\n", false},
        {"B too large", "5 1001 5\r\n", false},
        {"NUL byte", std::string("5 10 5\r\n\0", 9), false},
    };
    for (const Row& row : rows) EXPECT_EQ(holdsOnlyAValidTest(row.bytes), row.valid) << row.name;
}

TEST_F(GeneratedTestSet, FollowsThePlanLineByLine) {
    std::ifstream plan(PLAN_PATH);
    std::vector<std::string> testLines;
    for (std::string line; std::getline(plan, line);) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        testLines.push_back(line);
    }
    ASSERT_EQ(tests_.size(), testLines.size());
    std::set<std::string> expectedFiles = {"manifest.tsv"};
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        std::string name = std::to_string(i + 1);
        name.insert(0, 3 - std::min<std::size_t>(3, name.size()), '0');
        EXPECT_EQ(tests_[i].name, name);
        EXPECT_EQ(tests_[i].planLine, testLines[i]) << name;
        expectedFiles.insert(name + ".in");
        expectedFiles.insert(name + ".ans");
    }
    std::set<std::string> foundFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(TESTSET_DIR)) {
        const std::string file = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        const bool numbered = !file.empty() && std::isdigit(static_cast<unsigned char>(file[0]));
        const bool looksGenerated =
            file == "manifest.tsv" || (numbered && (extension == ".in" || extension == ".ans"));
        if (looksGenerated) foundFiles.insert(file);
    }
    EXPECT_EQ(foundFiles, expectedFiles);
}

TEST_F(GeneratedTestSet, EveryTestHoldsOnlyTheBytesOfAValidTest) {
    for (const GeneratedTest& test : tests_) {
        EXPECT_TRUE(holdsOnlyAValidTest(test.input)) << test.name << ": " << test.planLine;
    }
}

TEST_F(GeneratedTestSet, NoTwoTestsAreEqual) {
    std::map<std::string, std::string> firstWithBytes;
    for (const GeneratedTest& test : tests_) {
        const auto [where, isNew] = firstWithBytes.emplace(test.input, test.name);
        EXPECT_TRUE(isNew) << test.name << " repeats " << where->second;
    }
}

TEST_F(GeneratedTestSet, EveryAnswerIsACheapestPair) {
    for (const GeneratedTest& test : tests_) {
        const std::string& answer = test.answer;
        ASSERT_FALSE(answer.empty()) << test.name;
        ASSERT_EQ(answer.back(), '\n') << test.name;
        const std::vector<std::string> counts = splitOn(answer.substr(0, answer.size() - 1), ' ');
        ASSERT_EQ(counts.size(), 2u) << test.name;
        ASSERT_TRUE(isCanonicalCount(counts[0]) && isCanonicalCount(counts[1])) << test.name;
        const TaskValues values = parseTaskValues(test.input);
        const long long large = std::stoll(counts[0]);
        const long long small = std::stoll(counts[1]);
        EXPECT_GE(50 * large + 4 * small, values.load) << test.name << " answer " << answer;
        EXPECT_EQ(large * values.largePrice + small * values.smallPrice, leastPrice(values))
            << test.name << " answer " << answer;
    }
}

// The structures of the answer, the bounds and the remainders that the set must reach, and the
// loads it may not hold, are the load rules that the runner checks as well; each break is named.
TEST_F(GeneratedTestSet, KeepsEveryLoadRule) {
    std::vector<load_rules::Load> loads;
    for (const GeneratedTest& test : tests_) {
        const TaskValues v = parseTaskValues(test.input);
        loads.push_back({v.load, v.largePrice, v.smallPrice});
    }
    for (const std::string& ruleBreak : load_rules::ruleBreaks(loads)) ADD_FAILURE() << ruleBreak;
}

// The fenced blocks after "## Samples" alternate: a sample's input, then its output.
std::vector<std::string> statementSampleBlocks() {
    std::ifstream statement(STATEMENT_PATH);
    std::vector<std::string> blocks;
    bool inSamples = false;
    bool inBlock = false;
    for (std::string line; std::getline(statement, line);) {
        if (line.rfind("## ", 0) == 0 && !inBlock) inSamples = line == "## Samples";
        if (!inSamples) continue;
        if (line.rfind("```", 0) == 0) {
            if (!inBlock) blocks.emplace_back();
            inBlock = !inBlock;
        } else if (inBlock) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

TEST_F(GeneratedTestSet, StatementSamplesAreTheFirstTests) {
    const std::vector<std::string> blocks = statementSampleBlocks();
    ASSERT_EQ(blocks.size(), 4u) << "two samples, each an input and an output block";
    ASSERT_GE(tests_.size(), 2u);
    for (std::size_t sample = 0; sample < 2; ++sample) {
        std::string input = blocks[2 * sample];
        input.insert(input.size() - 1, "\r");  // the test's line end is CR LF
        EXPECT_EQ(input, tests_[sample].input) << "sample " << sample + 1;
        EXPECT_EQ(blocks[2 * sample + 1], tests_[sample].answer) << "sample " << sample + 1;
    }
}

}  // namespace
}  // namespace haul_testset
