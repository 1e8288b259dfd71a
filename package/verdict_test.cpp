// The verdict table: one row a verdict, every spelling told apart, and the declarable codes read
// back to their verdicts.
#include "package/verdict.h"

#include <gtest/gtest.h>

#include <set>

namespace package {
namespace {

// The sets drop duplicates, so a set as large as the table proves that no two rows share that
// value.
TEST(VerdictTable, HoldsEveryVerdictOnceWithSpellingsOfItsOwn) {
    std::set<Verdict> verdicts;
    std::set<std::string> codes;
    std::set<char> marks;
    for (const VerdictSpelling& row : verdictTable) {
        verdicts.insert(row.verdict);
        // Stored as std::string, so that codes are told apart by their text and not by the
        // addresses of their literals.
        codes.insert(row.code);
        marks.insert(row.mark);
        // Comparing addresses shows that the lookup returns this very row: a second row for the
        // same verdict would fail, as the lookup stops at the first.
        EXPECT_EQ(&spellingOf(row.verdict), &row) << row.code;
    }
    EXPECT_EQ(verdicts.size(), verdictTable.size());
    EXPECT_EQ(codes.size(), verdictTable.size());
    EXPECT_EQ(marks.size(), verdictTable.size());
    EXPECT_EQ(verdicts.count(Verdict::CheckerFailure), 1u);
    for (const JudgeVerdictSpelling& row : judgeVerdictTable) {
        EXPECT_EQ(&spellingOf(row.verdict), &row) << row.code;
    }
}

TEST(VerdictTable, ReadsBackEveryDeclarableCodeAndNothingElse) {
    struct Case {
        const char* code;
        std::optional<Verdict> expected;
    };
    // Codes must match whole and in the same case: "ac" and the prefix "TL" name nothing. "FAIL"
    // is in the table but is refused all the same, because a checker failure cannot be declared.
    const Case cases[] = {
        {"AC", Verdict::Accepted},
        {"WA", Verdict::WrongAnswer},
        {"PE", Verdict::PresentationError},
        {"TLE", Verdict::TimeLimit},
        {"MLE", Verdict::MemoryLimit},
        {"RTE", Verdict::RuntimeError},
        {"FAIL", std::nullopt},
        {"ac", std::nullopt},
        {"", std::nullopt},
        {"TL", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDeclarableVerdict(c.code), c.expected) << c.code;
}

// Follows both tables in turn: a verdict's row gives the judge verdict, whose own row gives the
// code, so MemoryLimit leads to RunTimeError and then "RTE".
TEST(VerdictTable, GivesTheJudgeFormatsTheirFourVerdicts) {
    struct Case {
        Verdict verdict;
        std::optional<JudgeVerdict> judge;
        // Left empty for the checker failure, where no judge verdict exists and the code is not
        // compared.
        const char* judgeCode;
    };
    const Case cases[] = {
        {Verdict::Accepted, JudgeVerdict::Accepted, "AC"},
        {Verdict::WrongAnswer, JudgeVerdict::WrongAnswer, "WA"},
        {Verdict::PresentationError, JudgeVerdict::WrongAnswer, "WA"},
        {Verdict::TimeLimit, JudgeVerdict::TimeLimit, "TLE"},
        {Verdict::MemoryLimit, JudgeVerdict::RunTimeError, "RTE"},
        {Verdict::RuntimeError, JudgeVerdict::RunTimeError, "RTE"},
        {Verdict::CheckerFailure, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<JudgeVerdict> judge = spellingOf(c.verdict).judge;
        EXPECT_EQ(judge, c.judge) << verdictCode(c.verdict);
        // An empty optional must not be dereferenced; if it is empty by mistake, the check above
        // has already failed.
        if (judge) {
            // Both sides are C strings, so EXPECT_EQ would compare pointers instead of characters.
            EXPECT_STREQ(spellingOf(*judge).code, c.judgeCode) << verdictCode(c.verdict);
        }
    }
}

}  // namespace
}  // namespace package
