// Verdicts and submission directories of the judge formats.
#include "export/judge_verdicts.h"

#include <cstdio>
#include <optional>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {

// Throws ExportError for a verdict with no judge counterpart, so judgeVerdicts, and the folder
// choice in placement.cpp that rests on it, stop there too.
JudgeVerdict judgeVerdict(package::Verdict verdict) {
    const std::optional<JudgeVerdict> judge = package::spellingOf(verdict).judge;
    if (!judge) throw ExportError(messages::checkerFailureHasNoVerdict());
    return *judge;
}

std::string judgeVerdictCode(JudgeVerdict verdict) { return package::spellingOf(verdict).code; }

// The result can be smaller than the input: a wrong answer and a PE both become WA and fill one
// place in the set.
std::set<JudgeVerdict> judgeVerdicts(const std::set<package::Verdict>& verdicts) {
    std::set<JudgeVerdict> result;
    for (package::Verdict verdict : verdicts) result.insert(judgeVerdict(verdict));
    return result;
}

// Ten significant digits without trailing zeros: 256.0 gives "256" and 1.5 gives "1.5", but from
// 1e10 on the text takes an exponent, "1e+10".
std::string decimalText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string ratioText(double value) {
    std::string text = decimalText(value);
    // "2" becomes "2.0"; a text with a point or an exponent stays, since ".0" after "1e+10" would
    // be no number.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace haul_export
