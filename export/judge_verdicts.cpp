// Verdicts and submission directories of the judge formats.
#include "export/judge_verdicts.h"

#include <cstdio>
#include <optional>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {

JudgeVerdict judgeVerdict(package::Verdict verdict) {
    const std::optional<JudgeVerdict> judge = package::spellingOf(verdict).judge;
    if (!judge) throw ExportError(messages::checkerFailureHasNoVerdict());
    return *judge;
}

std::string judgeVerdictCode(JudgeVerdict verdict) { return package::spellingOf(verdict).code; }

std::set<JudgeVerdict> judgeVerdicts(const std::set<package::Verdict>& verdicts) {
    std::set<JudgeVerdict> result;
    for (package::Verdict verdict : verdicts) result.insert(judgeVerdict(verdict));
    return result;
}

JudgeVerdict directoryVerdict(const package::SolutionDeclaration& declaration) {
    const std::set<JudgeVerdict> permitted = judgeVerdicts(declaration.permitted);
    if (permitted == std::set<JudgeVerdict>{JudgeVerdict::Accepted}) return JudgeVerdict::Accepted;
    const std::set<JudgeVerdict> required = judgeVerdicts(declaration.required);
    if (required.size() != 1 || *required.begin() == JudgeVerdict::Accepted) {
        throw ExportError(messages::noSingleDirectory(declaration.name));
    }
    return *required.begin();
}

std::string verdictDirectory(const package::SolutionDeclaration& declaration) {
    switch (directoryVerdict(declaration)) {
        case JudgeVerdict::Accepted:
            return "accepted";
        case JudgeVerdict::WrongAnswer:
            return "wrong_answer";
        case JudgeVerdict::TimeLimit:
            return "time_limit_exceeded";
        case JudgeVerdict::RunTimeError:
            return "run_time_error";
    }
    return "run_time_error";
}

std::string decimalText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string ratioText(double value) {
    std::string text = decimalText(value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace haul_export
