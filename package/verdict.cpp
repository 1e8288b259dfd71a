// Reading the table of verdict spellings.
#include "package/verdict.h"

namespace package {

const VerdictSpelling& spellingOf(Verdict verdict) {
    for (const VerdictSpelling& row : verdictTable) {
        if (row.verdict == verdict) return row;
    }
    return verdictTable.back();  // unreachable: the table holds every verdict (tested)
}

const JudgeVerdictSpelling& spellingOf(JudgeVerdict verdict) {
    for (const JudgeVerdictSpelling& row : judgeVerdictTable) {
        if (row.verdict == verdict) return row;
    }
    return judgeVerdictTable.back();  // unreachable: the table holds every verdict (tested)
}

std::string verdictCode(Verdict verdict) { return spellingOf(verdict).code; }

char verdictMark(Verdict verdict) { return spellingOf(verdict).mark; }

std::optional<Verdict> parseDeclarableVerdict(const std::string& code) {
    for (const VerdictSpelling& row : verdictTable) {
        if (row.verdict != Verdict::CheckerFailure && row.code == code) return row.verdict;
    }
    return std::nullopt;
}

}  // namespace package
