// The task's rules about a test set's bytes: the strict layout of a test, the jury answer a
// cheapest pair, the statement's samples the first tests, and every break of them in one list.
#include "task/case_set_rules.h"

#include <gtest/gtest.h>

#include "testing/case_files.h"
#include "testing/child_process.h"

namespace task {

using package::RuleBreak;
using package::TestCase;
using package::testsIn;
namespace {
// Each rejected row departs from a valid line in one respect, so a failure points at the check
// that let it through. The row's name is printed, as several of the bytes would not show in the
// output.
TEST(StrictTestLayout, RejectsEveryByteBeyondTheValidLayout) {
    struct Row {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // Rows with bytes outside plain text are built as std::string. The NUL row also passes its
    // length, 8 characters and the NUL, because construction from a bare literal would stop at the
    // NUL and leave a valid test.
    const Row rows[] = {
        {"plain", "5 10 5\r\n", true},
        {"limits", "100000 1000 999\r\n", true},
        {"least", "1 2 1\r\n", true},
        {"trailing 0x1A", std::string("5 10 5\r\n\x1a"), false},
        {"trailing 0xFF", std::string("5 10 5\r\n\xff"), false},
        {"0xFF ending a number", std::string("5 10 5\xff\r\n"), false},
        {"LF alone", "5 10 5\n", false},
        {"no line end", "5 10 5", false},
        {"second line end", "5 10 5\r\n\r\n", false},
        {"two spaces", "5  10 5\r\n", false},
        {"tab", "5\t10 5\r\n", false},
        {"leading zero", "05 10 5\r\n", false},
        {"plus sign", "+5 10 5\r\n", false},
        {"zero", "0 10 5\r\n", false},
        {"T equal to B", "5 10 10\r\n", false},
        {"n too large", "100001 10 5\r\n", false},
        {"B too large", "5 1001 5\r\n", false},
        {"seven digits", "1000000 10 5\r\n", false},
        {"two numbers", "5 10\r\n", false},
        {"NUL byte", std::string("5 10 5\r\n\0", 9), false},
        {"empty", "", false},
    };
    for (const Row& row : rows) EXPECT_EQ(holdsOnlyAValidTest(row.bytes), row.valid) << row.name;
}

// The expected texts pin the order of the checks as well as the result: layout first, then
// coverage, then price.
TEST(JuryAnswer, OnlyACheapestCoveringPairInCanonicalCountsPasses) {
    struct Row {
        const char* name;
        load_rules::Load load;
        std::string answer;
        std::string fault;  // empty: none
    };
    // For the load 58 20 2 the least price is 24: one large and two small carriers hold 50 + 8 =
    // 58 and cost 20 + 4. The pair 0 15 covers 60 units for 30, so its CR LF and leading zero rows
    // would fail on price too; the layout text they expect shows that the price is not reached.
    const Row rows[] = {
        {"cheapest", {58, 20, 2}, "1 2\n", ""},
        {"cheapest, the other of a tie", {100, 25, 2}, "2 0\n", ""},
        {"covering but dearer",
         {58, 20, 2},
         "3 0\n",
         "\"3 0\" costs 60, but the least price is 24"},
        {"not covering", {58, 20, 2}, "1 1\n", "\"1 1\" does not cover the load 58"},
        {"no line end",
         {58, 20, 2},
         "1 2",
         "\"1 2\" is not one line \"large small\" of two counts"},
        {"CR LF",
         {58, 20, 2},
         "0 15\r\n",
         "\"0 15\r\n\" is not one line \"large small\" of two counts"},
        {"leading zero",
         {58, 20, 2},
         "00 15\n",
         "\"00 15\n\" is not one line \"large small\" of two counts"},
        {"negative",
         {58, 20, 2},
         "-1 17\n",
         "\"-1 17\n\" is not one line \"large small\" of two counts"},
        {"one count",
         {58, 20, 2},
         "15\n",
         "\"15\n\" is not one line \"large small\" of two counts"},
        {"empty", {58, 20, 2}, "", "\"\" is not one line \"large small\" of two counts"},
    };
    for (const Row& row : rows) {
        std::optional<std::string> fault = answerFault(row.load, row.answer);
        // An absent fault becomes the empty text, which is how a row says that the answer passes.
        EXPECT_EQ(fault.value_or(""), row.fault) << row.name;
    }
}

TEST(StatementSamples, TheSamplesMustBeTheFirstTests) {
    TemporaryDirectory directory;
    // Three tests but at most two samples in the rows that match: the samples need only be the
    // first tests, not all of them.
    std::vector<TestCase> tests = testsIn(
        directory, {{"58 20 2\r\n", "1 2\n"}, {"59 20 2\r\n", "1 3\n"}, {"5 10 3\r\n", "0 2\n"}},
        {"p1", "p2", "p3"});
    // Holds one complete sample equal to the first test. The rows append to it, so their blocks
    // start at sample 2 unless a new heading comes first.
    const std::string samples = "x\n## Samples\n\n```\n58 20 2\n```\n\n```\n1 2\n```\n";
    struct Row {
        const char* name;
        std::string statement;
        std::vector<std::string> mismatches;
    };
    // The block under "## Notes" must not count: with it there would be three blocks, an odd
    // number, and the first row would report unreadable samples. In the output row 0 15 does cover
    // 59 units, but samples are compared by their bytes and not by whether the answer is
    // acceptable.
    const Row rows[] = {
        {"one sample, the first test", samples + "## Notes\n```\n5 10 3\n```\n", {}},
        {"two samples", samples + "```\n59 20 2\n```\n```\n1 3\n```\n", {}},
        {"input differs",
         samples + "```\n59 20 3\n```\n```\n1 3\n```\n",
         {"test 002 (p2) is not sample 2 of STATEMENT: the input differs"}},
        {"output differs",
         samples + "```\n59 20 2\n```\n```\n0 15\n```\n",
         {"test 002 (p2) is not sample 2 of STATEMENT: the output differs"}},
        {"an input without its output",
         samples + "```\n59 20 2\n```\n",
         {"STATEMENT: expected under \"## Samples\" an input and an output block for each sample, "
          "as many "
          "samples as first tests; found 3 blocks for 3 tests"}},
        {"no samples",
         "# x\n",
         {"STATEMENT: expected under \"## Samples\" an input and an output block for each sample, "
          "as many "
          "samples as first tests; found 0 blocks for 3 tests"}},
    };
    for (const Row& row : rows) {
        // Every row writes its statement under the same name, so the path in the expected texts
        // stays the same.
        directory.write("S", row.statement);
        std::vector<std::string> expected;
        for (std::string line : row.mismatches) {
            // STATEMENT stands for the path, which is known only at run time; 9 is the length of
            // that word. The search restarts from the beginning after each replacement, so the
            // loop ends only if the path does not contain the word itself.
            for (std::size_t at; (at = line.find("STATEMENT")) != std::string::npos;)
                line.replace(at, 9, directory.file("S"));
            expected.push_back(line);
        }
        EXPECT_EQ(samplesMismatches(directory.file("S"), tests), expected) << row.name;
    }
}

// One test set holds a break of each kind found in the bytes, which also fixes the order in which
// they are listed.
TEST(TestSetRules, EveryBreakIsOneLineNamingTheTestAndItsPlanLine) {
    TemporaryDirectory directory;
    struct File {
        const char* id;
        const char* input;
        const char* answer;
    };
    // Test 002 differs from 001 by its missing CR alone, so it is invalid but no repeat: repeats
    // are found by bytes, not by values.
    const File files[] = {
        {"001", "58 20 2\r\n", "1 2\n"},  // sound
        {"002", "58 20 2\n", "1 2\n"},    // LF alone
        {"003", "59 20 2\r\n", "3 0\n"},  // dearer answer
        {"004", "58 20 2\r\n", "1 2\n"},  // repeats 001
    };
    std::vector<TestCase> tests;
    for (const File& file : files) {
        directory.write(std::string(file.id) + ".in", file.input);
        directory.write(std::string(file.id) + ".ans", file.answer);
        tests.push_back({file.id, std::string("plan ") + file.id,
                         directory.file(std::string(file.id) + ".in"),
                         directory.file(std::string(file.id) + ".ans")});
    }
    // Keeps the texts only; juryAnswerOf is checked separately below.
    auto texts = [](const std::vector<RuleBreak>& breaks) {
        std::vector<std::string> lines;
        for (const RuleBreak& rule : breaks) lines.push_back(rule.text);
        return lines;
    };
    std::vector<RuleBreak> breaks = testSetRuleBreaks(tests, true);
    // For 59 20 2 the cheapest pair is 1 3, which holds 62 units and costs 20 + 6 = 26, against 60
    // for the jury's 3 0.
    std::vector<std::string> expected = {
        "test 002 (plan 002): not exactly \"n B T\" CR LF within the limits, and "
        "nothing else",
        "test 003 (plan 003): the jury answer \"3 0\" costs 60, but the least price is "
        "26",
        "test 004 (plan 004) repeats test 001 (plan 001)",
    };
    // The rules of the loads of the valid tests come last, as the load rules word them.
    for (const std::string& rule : load_rules::ruleBreaks({{58, 20, 2}, {59, 20, 2}, {58, 20, 2}}))
        expected.push_back("test set: " + rule);
    // The loads expected above leave out 002, whose input is invalid, but keep 003 with its dear
    // answer and the repeated 004.
    EXPECT_EQ(texts(breaks), expected);
    // An ASSERT, because the lines below index into breaks and must not run on a shorter list.
    ASSERT_GE(breaks.size(), 3u);
    EXPECT_EQ(breaks[1].juryAnswerOf, "003");
    EXPECT_EQ(breaks[0].juryAnswerOf, "002");  // an input the checker refuses too
    // Another task's tests: only the repeats count.
    EXPECT_EQ(texts(testSetRuleBreaks(tests, false)),
              (std::vector<std::string>{"test 004 (plan 004) repeats test 001 (plan 001)"}));
}

}  // namespace
}  // namespace task
