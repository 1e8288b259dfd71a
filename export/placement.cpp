// The folders of the formats and their meanings.
#include "export/placement.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "export/messages.h"

namespace haul_export {
namespace {

using Verdicts = std::set<JudgeVerdict>;

// The full set serves two purposes besides filling the table: requiredOf returns it when nothing
// is required, and ruleLeftOut recognises the `accepted` rule by comparing with it. A verdict
// added to the enum must be added here too, or `rejected`, the widest rule, would not permit it.
const Verdicts everyVerdict = {JudgeVerdict::Accepted, JudgeVerdict::WrongAnswer,
                               JudgeVerdict::TimeLimit, JudgeVerdict::RunTimeError};
const Verdicts everyFailure = {JudgeVerdict::WrongAnswer, JudgeVerdict::TimeLimit,
                               JudgeVerdict::RunTimeError};

// Both sets are upper bounds: a declaration fits when its permitted verdicts lie within
// `permitted` and its required ones within `required`.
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

// std::includes needs both ranges sorted by the same order, which std::set guarantees. An empty
// inner set is included in any outer one.
bool includes(const Verdicts& outer, const Verdicts& inner) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// No required list is no requirement: any verdict will do.
Verdicts requiredOf(const package::SolutionDeclaration& declaration) {
    const Verdicts required = judgeVerdicts(declaration.required);
    // Widening an empty list makes it the hardest to fit: [AC, TLE] with nothing required becomes
    // all four verdicts, which only `accepted` would take, and that folder does not permit TLE.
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

// "WA and TLE", "WA or TLE": the judge's codes of a set of verdicts.
std::string joined(const Verdicts& verdicts, const char* word) {
    std::string text;
    // `left` counts the verdicts still to come once it is decremented. With three, it is 2 after
    // the first (a comma), 1 after the second (the word) and 0 after the last (nothing), giving
    // "A, B and C".
    std::size_t left = verdicts.size();
    for (JudgeVerdict verdict : verdicts) {
        text += judgeVerdictCode(verdict);
        if (--left > 1)
            text += ", ";
        else if (left == 1)
            text += std::string(" ") + word + " ";
    }
    return text;
}

// "[AC, WA, TLE] with WA required", "[AC, TLE] with nothing required".
std::string verdictSet(const package::SolutionDeclaration& declaration) {
    std::string permitted;
    for (JudgeVerdict verdict : judgeVerdicts(declaration.permitted))
        permitted += (permitted.empty() ? "" : ", ") + judgeVerdictCode(verdict);
    const Verdicts required = judgeVerdicts(declaration.required);
    return "[" + permitted + "] with " + (required.empty() ? "nothing" : joined(required, "or")) +
           " required";
}

Verdicts failuresOf(const package::SolutionDeclaration& declaration) {
    Verdicts failures = judgeVerdicts(declaration.permitted);
    failures.erase(JudgeVerdict::Accepted);
    return failures;
}

}  // namespace

// Meant for a declaration that legacyDirectory answered with nothing; it does not check this
// itself. [AC, TLE] with nothing required has one failure, so the line names
// `time_limit_exceeded/` with TLE required; with WA permitted too, it asks for one folder for
// both.
std::string legacyLeftOut(const package::SolutionDeclaration& declaration) {
    const Verdicts failures = failuresOf(declaration);
    // One failing verdict not required would fit its own folder once required.
    const std::string needed = failures.size() == 1
                                   ? std::string(legacyName(*failures.begin())) + "/ with " +
                                         judgeVerdictCode(*failures.begin()) + " required"
                                   : "one folder for " + joined(failures, "and") + " together";
    return messages::leftOutOfLegacy(declaration.name, verdictSet(declaration), needed);
}

std::string ruleLeftOut(const package::SolutionDeclaration& declaration) {
    // The narrowest folder that permits all the solution may get, with the failures it requires.
    const Verdicts permitted = judgeVerdicts(declaration.permitted);
    std::string needed = "rejected/";
    for (const DefaultRule& rule : defaultRules) {
        // The `accepted` rule is the one skipped by the first test: a solution permitted AC only
        // already fits it in ruleDirectory, so it can't be the folder that a left-out solution
        // needs.
        if (rule.required == everyVerdict || !includes(rule.permitted, permitted)) continue;
        // Only failures the solution may really get are worth requiring. [AC, WA, TLE] reaches
        // `rejected`, whose three failures are cut down to WA and TLE.
        Verdicts required;
        std::set_intersection(rule.required.begin(), rule.required.end(), permitted.begin(),
                              permitted.end(), std::inserter(required, required.end()));
        needed = std::string(rule.directory) + "/ with " + joined(required, "or") + " required";
        break;
    }
    return messages::leftOutOfRules(declaration.name, verdictSet(declaration), needed);
}

std::optional<std::string> legacyDirectory(const package::SolutionDeclaration& declaration) {
    const Verdicts permitted = judgeVerdicts(declaration.permitted);
    // The required list plays no part here, since a solution permitted AC only can get nothing
    // else.
    if (permitted == Verdicts{JudgeVerdict::Accepted}) return std::string("accepted");
    Verdicts failures = permitted;
    failures.erase(JudgeVerdict::Accepted);
    // The required set must equal the one failure: [AC, WA] with WA required gives `wrong_answer`,
    // but with AC required as well it gives nothing. An empty permitted list also stops here, so
    // the dereference below has an element.
    if (failures.size() != 1 || judgeVerdicts(declaration.required) != failures) {
        return std::nullopt;
    }
    return std::string(legacyName(*failures.begin()));
}

std::optional<std::string> ruleDirectory(const package::SolutionDeclaration& declaration) {
    const Verdicts permitted = judgeVerdicts(declaration.permitted);
    const Verdicts required = requiredOf(declaration);
    for (const DefaultRule& rule : defaultRules) {
        // The first match wins, so the table's order decides. [AC, TLE] with TLE required also
        // satisfies `brute_force` and `rejected`, but `time_limit_exceeded` comes before them.
        if (includes(rule.permitted, permitted) && includes(rule.required, required)) {
            return std::string(rule.directory);
        }
    }
    return std::nullopt;
}

}  // namespace haul_export
