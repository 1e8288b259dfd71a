// Spellings of the verdicts.
#include "package/verdict.h"

namespace package {

std::string verdictCode(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return "AC";
        case Verdict::WrongAnswer:
            return "WA";
        case Verdict::PresentationError:
            return "PE";
        case Verdict::TimeLimit:
            return "TLE";
        case Verdict::MemoryLimit:
            return "MLE";
        case Verdict::RuntimeError:
            return "RTE";
        case Verdict::CompileError:
            return "CE";
        case Verdict::CheckerFailure:
            return "FAIL";
    }
    return "?";
}

char verdictMark(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return '.';
        case Verdict::WrongAnswer:
            return 'W';
        case Verdict::PresentationError:
            return 'P';
        case Verdict::TimeLimit:
            return 'T';
        case Verdict::MemoryLimit:
            return 'M';
        case Verdict::RuntimeError:
            return 'R';
        case Verdict::CompileError:
            return 'C';
        case Verdict::CheckerFailure:
            return '!';
    }
    return '?';
}

std::optional<Verdict> parseDeclarableVerdict(const std::string& code) {
    for (Verdict verdict : allVerdicts) {
        if (verdict != Verdict::CheckerFailure && verdictCode(verdict) == code) return verdict;
    }
    return std::nullopt;
}

}  // namespace package
