// The package's declarations: its limits (problem.yaml) and what every solution is permitted and
// required to get (submissions.yaml). Loading either file throws DeclarationError with one line
// that names the file, the line and the key at fault: an unknown key, a key given twice, a value
// out of its range.
#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/verdict.h"

namespace package {

struct DeclarationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ProblemLimits {
    double timeLimitSeconds = 0;
    std::uint64_t memoryLimitBytes = 0;
    std::uint64_t outputLimitBytes = 0;
    // Processes and threads a run may have at once, itself included: 1 forbids starting any.
    int processes = 1;
};

// What a judge shows and files the problem under; every export writes it from here.
struct ProblemMetadata {
    std::string name;       // the title, "Haul"
    std::string shortName;  // the directory name of an export: lower-case letters and digits
    std::string uuid;
    std::string author;
    std::string source;
    std::string license;
    std::string rightsOwner;
};

struct ProblemDeclaration {
    ProblemMetadata metadata;
    ProblemLimits limits;
    // The name of the task whose own rules judge the test set and draw stress inputs
    // (`task_rules: haul`), and its line; empty when the package names none.
    std::string taskRules;
    int taskRulesLine = 0;
};

// The time rules of the declarations. A solution that must pass every test takes at most this
// share of the time limit on each (so that a judge computing its limit from our accepted runs gets
// ours); a solution declared too slow must run past this multiple of it on one test at least.
inline constexpr double acceptedShareOfTimeLimit = 0.5;
inline constexpr double tooSlowMultipleOfTimeLimit = 1.5;

struct SolutionDeclaration {
    std::string name;
    int line = 0;                 // of its name in submissions.yaml
    std::set<Verdict> permitted;  // every run's verdict must be one of these
    // At least one test must get one of these, as judges read the list: [WA, TLE] is met by a
    // single WA.
    std::set<Verdict> required;
    // The one solution whose output becomes the jury answers of the test set: the one given
    // `writes_answers: true`, else the first permitted exactly [AC]; false everywhere else.
    bool writesAnswers = false;

    // A solution that must pass every test: the rule of acceptedShareOfTimeLimit applies to it.
    bool mustBeAccepted() const { return permitted == std::set<Verdict>{Verdict::Accepted}; }

    // A solution declared too slow: it must run past tooSlowMultipleOfTimeLimit times the time
    // limit (the stop limit) on at least one test.
    bool mustExceedTimeLimit() const { return required == std::set<Verdict>{Verdict::TimeLimit}; }
};

// problem.yaml: limits.time_limit (0.1 to 60 seconds), limits.memory (16 to 16384 MiB),
// limits.output (1 to 16384 MiB, optional with a default of 64), limits.processes (1 to 256,
// optional, default 1). The whole file is checked, as by loadProblem.
ProblemLimits loadProblemLimits(const std::string& path);
ProblemLimits parseProblemLimits(const std::string& yamlText, const std::string& fileName);

// problem.yaml whole: the limits above, the metadata keys name, short_name (lower-case
// letters and digits), uuid, author, source, license and rights_owner, and task_rules (each a
// text; missing or empty ones stay empty). Any other key is refused; what the task_rules name
// means is the tools' to judge.
ProblemDeclaration loadProblem(const std::string& path);
ProblemDeclaration parseProblem(const std::string& yamlText, const std::string& fileName);

// submissions.yaml: a map from solution name to {permitted: [...], required: [...]}, in file
// order. A missing `permitted` permits every verdict; a missing `required` requires none.
// `writes_answers: true` names the solution that writes the jury answers (at most one, and one
// permitted exactly [AC]); without it the first solution permitted exactly [AC] writes them.
std::vector<SolutionDeclaration> loadSubmissions(const std::string& path);
std::vector<SolutionDeclaration> parseSubmissions(const std::string& yamlText,
                                                  const std::string& fileName);

// The solution that writes the jury answers, or nothing when no solution is permitted exactly
// [AC].
const SolutionDeclaration* answerWriterOf(const std::vector<SolutionDeclaration>& declarations);

}  // namespace package
