// The verdict of one solution run, and the one table of its spellings: the code that
// declarations and reports use, the mark of the matrix, the colour the terminal report paints it
// in, and the verdict the judge formats give it. Every report and export reads this table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace package {

enum class Verdict {
    Accepted,
    WrongAnswer,
    PresentationError,
    TimeLimit,
    MemoryLimit,
    RuntimeError,
    CheckerFailure,
};

// The judge formats know four verdicts: a wrong format (our PE) is a wrong answer there, a memory
// limit (our MLE) a run-time error, and a checker failure is none of them.
enum class JudgeVerdict { Accepted, WrongAnswer, TimeLimit, RunTimeError };

struct VerdictSpelling {
    Verdict verdict;
    const char* code;    // "AC", "WA", ...; a checker failure is "FAIL" (it can never be declared)
    char mark;           // '.' for accepted, a letter otherwise
    const char* colour;  // the terminal colour of the mark (an ANSI sequence)
    std::optional<JudgeVerdict> judge;
};

inline constexpr std::array<VerdictSpelling, 7> verdictTable = {{
    {Verdict::Accepted, "AC", '.', "\033[32m", JudgeVerdict::Accepted},
    {Verdict::WrongAnswer, "WA", 'W', "\033[31m", JudgeVerdict::WrongAnswer},
    {Verdict::PresentationError, "PE", 'P', "\033[33m", JudgeVerdict::WrongAnswer},
    {Verdict::TimeLimit, "TLE", 'T', "\033[35m", JudgeVerdict::TimeLimit},
    {Verdict::MemoryLimit, "MLE", 'M', "\033[36m", JudgeVerdict::RunTimeError},
    {Verdict::RuntimeError, "RTE", 'R', "\033[91m", JudgeVerdict::RunTimeError},
    {Verdict::CheckerFailure, "FAIL", '!', "\033[97;41m", std::nullopt},
}};

struct JudgeVerdictSpelling {
    JudgeVerdict verdict;
    const char* code;  // the word the formats' metadata use
};

inline constexpr std::array<JudgeVerdictSpelling, 4> judgeVerdictTable = {{
    {JudgeVerdict::Accepted, "AC"},
    {JudgeVerdict::WrongAnswer, "WA"},
    {JudgeVerdict::TimeLimit, "TLE"},
    {JudgeVerdict::RunTimeError, "RTE"},
}};

// Every verdict, in the order of the table (the order of reports).
inline constexpr std::array<Verdict, verdictTable.size()> allVerdicts = [] {
    std::array<Verdict, verdictTable.size()> verdicts{};
    for (std::size_t i = 0; i < verdictTable.size(); ++i) verdicts[i] = verdictTable[i].verdict;
    return verdicts;
}();

// The row of a verdict in the tables above.
const VerdictSpelling& spellingOf(Verdict verdict);
const JudgeVerdictSpelling& spellingOf(JudgeVerdict verdict);

// "AC", "WA", "PE", "TLE", "MLE", "RTE"; a checker failure is "FAIL".
std::string verdictCode(Verdict verdict);

// One character per verdict for the matrix: '.' for accepted, a letter otherwise.
char verdictMark(Verdict verdict);

// The verdict a declaration may name; checker failure is not one of them.
std::optional<Verdict> parseDeclarableVerdict(const std::string& code);

}  // namespace package
