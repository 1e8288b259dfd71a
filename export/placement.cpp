// The folders of the formats and their meanings.
#include "export/placement.h"

#include <algorithm>
#include <set>

namespace haul_export {
namespace {

using Verdicts = std::set<JudgeVerdict>;

// defaultRules copies this set and the next while it is initialised. Objects at namespace scope
// are built in the order of their definitions in a file, so both must stay above the table.
const Verdicts everyVerdict = {JudgeVerdict::Accepted, JudgeVerdict::WrongAnswer,
                               JudgeVerdict::TimeLimit, JudgeVerdict::RunTimeError};
const Verdicts everyFailure = {JudgeVerdict::WrongAnswer, JudgeVerdict::TimeLimit,
                               JudgeVerdict::RunTimeError};

// A run keeps the rule when each test's verdict is in permitted and at least one test's verdict is
// in required.
struct DefaultRule {
    const char* directory;
    Verdicts permitted;
    Verdicts required;
};

// The default rules of the 2025-09 format's folders (2023-07 has the same folders), in the
// order they are tried: the narrowest first.
const DefaultRule defaultRules[] = {
    {"accepted", {JudgeVerdict::Accepted}, everyVerdict},
    {"wrong_answer",
     {JudgeVerdict::Accepted, JudgeVerdict::WrongAnswer},
     {JudgeVerdict::WrongAnswer}},
    {"time_limit_exceeded",
     {JudgeVerdict::Accepted, JudgeVerdict::TimeLimit},
     {JudgeVerdict::TimeLimit}},
    {"run_time_error",
     {JudgeVerdict::Accepted, JudgeVerdict::RunTimeError},
     {JudgeVerdict::RunTimeError}},
    {"brute_force",
     {JudgeVerdict::Accepted, JudgeVerdict::TimeLimit, JudgeVerdict::RunTimeError},
     {JudgeVerdict::TimeLimit, JudgeVerdict::RunTimeError}},
    {"rejected", everyVerdict, everyFailure},
};

// std::includes needs both ranges sorted alike, which std::set gives. An empty inner set is
// included in any outer one.
bool includes(const Verdicts& outer, const Verdicts& inner) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// No required list is no requirement: any verdict will do.
Verdicts requiredOf(const package::SolutionDeclaration& declaration) {
    const Verdicts required = judgeVerdicts(declaration.required);
    return required.empty() ? everyVerdict : required;
}

const char* legacyName(JudgeVerdict verdict) {
    switch (verdict) {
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

}  // namespace

// One verdict must describe every failing test. Permitted AC and WA with WA required gives
// "wrong_answer"; the same without a required list gives nothing, since the solution might pass
// throughout. The comparison is made on judge verdicts, so WA and PE together count as one
// failure.
std::optional<std::string> legacyDirectory(const package::SolutionDeclaration& declaration) {
    const Verdicts permitted = judgeVerdicts(declaration.permitted);
    // Comes first because erasing Accepted would leave no failure at all, and the size check below
    // would then turn the solution away.
    if (permitted == Verdicts{JudgeVerdict::Accepted}) return std::string("accepted");
    Verdicts failures = permitted;
    failures.erase(JudgeVerdict::Accepted);
    if (failures.size() != 1 || judgeVerdicts(declaration.required) != failures) {
        return std::nullopt;
    }
    return std::string(legacyName(*failures.begin()));
}

// A folder fits when its rule is no stricter than the declaration, so that every run the
// declaration allows also keeps the rule. Permitted AC and TLE with TLE required fails the first
// two rows and stops at "time_limit_exceeded".
std::optional<std::string> ruleDirectory(const package::SolutionDeclaration& declaration) {
    const Verdicts permitted = judgeVerdicts(declaration.permitted);
    // An absent list stands for all four verdicts, which only the "accepted" row covers. A
    // solution permitted AC and WA with nothing required therefore fits no folder, not even
    // "rejected", which requires a failure.
    const Verdicts required = requiredOf(declaration);
    // Several rows can fit, and the first wins. "rejected" permits everything, so moved to the
    // front it would take solutions from the narrower folders.
    for (const DefaultRule& rule : defaultRules) {
        if (includes(rule.permitted, permitted) && includes(rule.required, required)) {
            return std::string(rule.directory);
        }
    }
    return std::nullopt;
}

}  // namespace haul_export
