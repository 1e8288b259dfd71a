// The scenario tables' own pieces: patterns, placeholders and file changes.
#include "testing/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/child_process.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Checks the scenario helpers with small tables and real temporary directories: which lines a
// pattern accepts, how line lists are split, filtered and compared, and what a list of file
// changes leaves on disk. The change tests run applyChanges below a fresh directory, once for the
// results and once for the throws. The last test depends on the directory object removing its tree
// as the stack unwinds.
TEST(Pattern, DigitsAndAnyTextStandForWhatDiffersFromRunToRun) {
    const struct {
        const char* pattern;
        const char* line;
        bool matches;
    } rows[] = {
        {"slowest #.# s", "slowest 0.123 s", true},
        {"AC 3", "AC 3", true},
        {"AC 3", "AC 33", false},  // a literal number is the whole number
        {"test #", "test 001", true},
        {"test #", "test ", false},  // '#' wants a digit
        {"test #)", "test 12a)", false},
        {"#", "12 13", false},                // one number, not two
        {"limit # s", "limit 1.5 s", false},  // a decimal is two numbers and a point
        {"a*b", "ab", true},
        {"a*b", "a long way to b", true},
        {"a*b", "a long way to be", false},
        {"*; so # runs", "test 2: x; so 12 runs", true},
        {"", "", true},
        {"", " ", false},
        {"exact line", "exact line ", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(matchesPattern(row.pattern, row.line), row.matches)
            << "\"" << row.pattern << "\" on \"" << row.line << "\"";
    }
}

TEST(Lines, ACountOrALineThatDiffersIsAMismatch) {
    EXPECT_TRUE(linesMatch({"a #", "b"}, {"a 1", "b"}));
    EXPECT_FALSE(linesMatch({"a #", "b"}, {"a 1", "c"}));
    EXPECT_FALSE(linesMatch({"a #"}, {"a 1", "b"}));
    EXPECT_FALSE(linesMatch({"a #", "b"}, {"a 1"}));
    EXPECT_EQ(linesOf("one\ntwo\nlast"), (std::vector<std::string>{"one", "two", "last"}));
    // The bare "note" is dropped, being shorter than the prefix "note: "; the kept lines follow
    // the input's order, not the prefixes'.
    EXPECT_EQ(linesStartingWith({"note: a", "x", "mismatch: b", "note"}, {"mismatch: ", "note: "}),
              (std::vector<std::string>{"note: a", "mismatch: b"}));
    EXPECT_EQ(linesStartingWith({"x", "y"}, {}), (std::vector<std::string>{"x", "y"}));
}

TEST(FileChanges, AreMadeWithThePlaceholdersPutIn) {
    TemporaryDirectory root;
    root.write("source", "copied\n");
    const Placeholders placeholders =
        Placeholders().set("root", root.path()).set("name", "problem");
    // The order matters: `replaces` edits the file that `writes` made under the name {name} gave,
    // and `source` is removed only after its copy.
    applyChanges({writes("package/{name}.yaml", "limits: {root}\n"),
                  replaces("package/problem.yaml", "limits", "bounds"),
                  copies("package/deeper/copy", "{root}/source"),
                  writesProgram("run", "#!/bin/sh\n"), removes("source")},
                 root.path(), placeholders);
    EXPECT_EQ(readFile(root.file("package/problem.yaml")), "bounds: " + root.path() + "\n");
    EXPECT_EQ(readFile(root.file("package/deeper/copy")), "copied\n");
    // 0755 is 0700 for the owner, 050 for the group and 05 for others; the bits are set outright,
    // so the umask has no say.
    EXPECT_EQ(fs::status(root.file("run")).permissions(), fs::perms(0755));
    EXPECT_FALSE(fs::exists(root.file("source")));
}

// A change that cannot be made stops the row: it would run on another package than it names.
TEST(FileChanges, ThatCannotBeMadeThrow) {
    TemporaryDirectory root;
    root.write("problem.yaml", "limits:\n");
    const Placeholders none;
    // The file exists, so the throw comes from the text search and not from reading.
    EXPECT_THROW(
        applyChanges({replaces("problem.yaml", "time_limit: 1.0", "x")}, root.path(), none),
        std::runtime_error);
    EXPECT_THROW(applyChanges({removes("nothing")}, root.path(), none), std::runtime_error);
    // The filesystem library throws its own type here, so the check takes the base class.
    EXPECT_THROW(applyChanges({copies("copy", "/nonexistent")}, root.path(), none), std::exception);
}

// A row's directory goes however the row ends, a thrown exception included.
TEST(RowDirectory, IsRemovedWhenItsScopeEndsByAnException) {
    std::string path;
    try {
        const TemporaryDirectory directory;
        path = directory.path();
        applyChanges({writes("package/deep/file", "bytes")}, directory.path(), Placeholders());
        throw std::runtime_error("the row failed");
    } catch (const std::runtime_error&) {
    }
    // An empty path would also not exist and would let the next check pass with nothing made.
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace scenario
