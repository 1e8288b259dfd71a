// The verdict of one solution run, and its spellings: the two-or-three-letter code used in
// declarations and reports, and the one-character mark of the matrix.
#pragma once

#include <array>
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
    // The source does not compile (or, for Python, does not parse): the program is never run.
    CompileError,
    CheckerFailure,
};

inline constexpr std::array<Verdict, 8> allVerdicts = {
    Verdict::Accepted,     Verdict::WrongAnswer,    Verdict::PresentationError,
    Verdict::TimeLimit,    Verdict::MemoryLimit,    Verdict::RuntimeError,
    Verdict::CompileError, Verdict::CheckerFailure,
};

// "AC", "WA", "PE", "TLE", "MLE", "RTE", "CE"; a checker failure is "FAIL" (it can never be
// declared).
std::string verdictCode(Verdict verdict);

// One character per verdict for the matrix: '.' for accepted, a letter otherwise.
char verdictMark(Verdict verdict);

// The verdict a declaration may name; checker failure is not one of them.
std::optional<Verdict> parseDeclarableVerdict(const std::string& code);

}  // namespace package
