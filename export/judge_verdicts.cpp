// Verdicts and submission directories of the judge formats.
#include "export/judge_verdicts.h"

#include <cstdio>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {

JudgeVerdict judgeVerdict(package::Verdict verdict) {
    switch (verdict) {
        case package::Verdict::Accepted:
            return JudgeVerdict::Accepted;
        case package::Verdict::WrongAnswer:
        case package::Verdict::PresentationError:
            return JudgeVerdict::WrongAnswer;
        case package::Verdict::TimeLimit:
            return JudgeVerdict::TimeLimit;
        case package::Verdict::MemoryLimit:
        case package::Verdict::RuntimeError:
            return JudgeVerdict::RunTimeError;
        case package::Verdict::CompileError:  // never exported: the export check names it
        case package::Verdict::CheckerFailure:
            break;
    }
    throw ExportError(messages::checkerFailureHasNoVerdict());
}

std::string judgeVerdictCode(JudgeVerdict verdict) {
    switch (verdict) {
        case JudgeVerdict::Accepted:
            return "AC";
        case JudgeVerdict::WrongAnswer:
            return "WA";
        case JudgeVerdict::TimeLimit:
            return "TLE";
        case JudgeVerdict::RunTimeError:
            return "RTE";
    }
    return "RTE";
}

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
