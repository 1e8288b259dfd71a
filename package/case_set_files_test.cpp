// The package's test set against its plan and its committed sums, and the repeats among its tests.
#include "package/case_set_files.h"

#include <gtest/gtest.h>

#include "testing/case_files.h"
#include "testing/child_process.h"

namespace package {
namespace {

// The third and fourth inputs both name index 0. The last one differs from the first only in its
// line ending and is no repeat, since bytes are compared and not lines.
TEST(RepeatedTests, EachRepeatNamesTheFirstWithTheSameBytes) {
    std::vector<std::optional<std::size_t>> repeats =
        repeatedTests({"1 2 1\r\n", "2 3 1\r\n", "1 2 1\r\n", "1 2 1\r\n", "1 2 1\n"});
    EXPECT_EQ(repeats, (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt, 0, 0,
                                                                std::nullopt}));
}

TEST(TestSetSums, MatchOnlyWhenEveryFileHasItsListedSum) {
    // Empty files, whose sum is well known.
    const std::string inSum = sha256OfFile("/dev/null");
    // Two directories keep the sums files apart from the test set they describe.
    TemporaryDirectory tests;
    tests.write("manifest.tsv", "");
    tests.write("001.in", "");
    tests.write("001.ans", "");
    // Appears in none of the lists below, yet the first comparison expects no fault: names that
    // are not test files are ignored.
    tests.write("notes.txt", "not a test file");
    // Writes a list in the sums format that gives every name the sum of an empty file, which is
    // right as long as the test files stay empty.
    auto sums = [&](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += inSum + "  " + name + "\n";
        return text;
    };
    // Pins the digest to the known value. Without this, a hash that returned the same wrong text
    // for every file would still pass the matching case below.
    EXPECT_EQ(inSum, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    TemporaryDirectory committed;
    committed.write("all", sums({"manifest.tsv", "001.in", "001.ans"}));
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("all")), std::nullopt);

    committed.write("one missing", sums({"manifest.tsv", "001.in"}));
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("one missing")).value_or(""),
              "001.ans not listed");
    committed.write("one too many", sums({"manifest.tsv", "001.in", "001.ans", "002.in"}));
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("one too many")).value_or(""),
              "002.in missing");
    // From here on 001.in has bytes, so its listed sum is wrong in the remaining cases too; the
    // cases depend on their order.
    tests.write("001.in", "1 2 1\r\n");
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("all")).value_or(""), "001.in differs");
    // The bad first line does not stop the comparison: the lines after it are read, and 001.in,
    // changed above, is still reported, after the unreadable line.
    committed.write("garbled", "not a sum\n" + sums({"manifest.tsv", "001.in", "001.ans"}));
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("garbled")).value_or(""),
              "line \"not a sum\" unreadable, 001.in differs");
    // No file of this name was written, so the only text is that the list cannot be read.
    EXPECT_EQ(sumsMismatch(tests.path(), committed.file("none")).value_or(""),
              "cannot read " + committed.file("none"));
}

TEST(TestSetPlan, TheManifestMustFollowThePlanLineByLine) {
    TemporaryDirectory directory;
    // The files' contents are left empty, because planMismatch looks only at ids and plan lines.
    std::vector<TestCase> tests =
        testsIn(directory, {{"", ""}, {"", ""}}, {"manual a.in", "gen fixed 5 10 3"});
    struct Row {
        const char* name;
        std::string plan;
        std::string mismatch;
    };
    // One row for agreement and one for each way to differ: a changed line, a plan longer than the
    // manifest, and a plan shorter than it. The last two reach the two ends of the loop in
    // planMismatch.
    const Row rows[] = {
        {"follows, with comments and blank lines",
         "# samples\nmanual a.in\n\n  \ngen fixed 5 10 3\n", ""},
        {"a line changed", "manual a.in\ngen fixed 5 10 4\n",
         "the test set is not built from the plan: test 002 is \"gen fixed 5 10 4\" in the plan, "
         "\"gen fixed 5 10 3\" in the manifest"},
        {"a line added", "manual a.in\ngen fixed 5 10 3\ngen fixed 6 10 3\n",
         "the test set is not built from the plan: test 003 is \"gen fixed 6 10 3\" in the plan, "
         "missing in the manifest"},
        {"a line removed", "manual a.in\n",
         "the test set is not built from the plan: the manifest's test 002 (\"gen fixed 5 10 "
         "3\") has no plan line"},
    };
    // Each row overwrites the same plan file. An empty mismatch stands for no difference, as
    // value_or turns nothing into "".
    for (const Row& row : rows) {
        directory.write("plan.txt", row.plan);
        EXPECT_EQ(planMismatch(directory.file("plan.txt"), tests).value_or(""), row.mismatch)
            << row.name;
    }
}

}  // namespace
}  // namespace package
