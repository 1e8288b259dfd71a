// The validator judges its self-tests exactly: every invalid input in validator/selftests
// gets its verdict line byte for byte with exit code 3, and every test of the set, plus a
// few valid layouts the set does not hold, passes silently with exit code 0.
#include <gtest/gtest.h>

#include <set>

#include "testing/child_process.h"
#include "testset/test_support.h"

namespace haul_testset {
namespace {

namespace fs = std::filesystem;

constexpr int validExit = 0;
constexpr int invalidExit = 3;

std::set<std::string> stemsWithExtension(const fs::path& directory, const std::string& extension) {
    std::set<std::string> stems;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == extension) stems.insert(entry.path().stem().string());
    }
    return stems;
}

TEST(ValidatorSelftests, EveryInputHasItsVerdict) {
    const std::set<std::string> inputs = stemsWithExtension(SELFTEST_DIR, ".in");
    const std::set<std::string> verdicts = stemsWithExtension(SELFTEST_DIR, ".verdict");
    EXPECT_FALSE(inputs.empty());
    EXPECT_EQ(inputs, verdicts);
}

TEST(ValidatorSelftests, EveryInvalidInputGetsItsVerdictLine) {
    for (const std::string& name : stemsWithExtension(SELFTEST_DIR, ".in")) {
        const std::string input = readWholeFile((fs::path(SELFTEST_DIR) / (name + ".in")).string());
        const ChildResult run = runChild(VALIDATOR_PATH, {}, input);
        EXPECT_EQ(run.output,
                  readWholeFile((fs::path(SELFTEST_DIR) / (name + ".verdict")).string()))
            << name;
        EXPECT_EQ(run.exitCode, invalidExit) << name;
        EXPECT_EQ(run.errors, "") << name;
    }
}

TEST(ValidatorSelftests, EveryTestOfTheSetPasses) {
    const std::vector<GeneratedTest> tests = loadGeneratedTests(TESTSET_DIR);
    ASSERT_FALSE(tests.empty()) << "no test set in " << TESTSET_DIR;
    for (const GeneratedTest& test : tests) {
        const ChildResult run = runChild(VALIDATOR_PATH, {}, test.input);
        EXPECT_EQ(run.exitCode, validExit) << test.name;
        EXPECT_EQ(run.output, "") << test.name;
    }
}

// Layouts that pass although the test set never holds them: the end-of-file marks 0x1A and
// 0xFF, whatever follows them, and a 0xFF that ends a number.
TEST(ValidatorSelftests, EndOfFileMarksPass) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"0x1A after the line end", std::string("5 10 5\r\n\x1a")},
        {"0x1A and more after the line end", std::string("5 10 5\r\n\x1a"
                                                         "7 x\r\n")},
        {"0xFF after the line end", std::string("5 10 5\r\n\xff")},
        {"0xFF and more after the line end", std::string("5 10 5\r\n\xff\r\n\r\n")},
        {"0xFF ending T", std::string("5 10 5\xff\r\n")},
        {"0xFF ending n before the space", std::string("5\xff 10 5\r\n")},
        {"limits", "100000 1000 999\r\n"},
    };
    for (const Row& row : rows) {
        const ChildResult run = runChild(VALIDATOR_PATH, {}, row.bytes);
        EXPECT_EQ(run.exitCode, validExit) << row.name;
        EXPECT_EQ(run.output, "") << row.name;
    }
}

}  // namespace
}  // namespace haul_testset
