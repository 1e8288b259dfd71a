// The package's declarations: its limits (problem.yaml) and what every solution is permitted and
// required to get (submissions.yaml). Loading either file throws DeclarationError with one line
// that names the file and the fault.
#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/verdict.h"

namespace runner {

struct DeclarationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ProblemLimits {
    double timeLimitSeconds = 0;
    std::uint64_t memoryLimitBytes = 0;
    std::uint64_t outputLimitBytes = 0;
};

struct SolutionDeclaration {
    std::string name;
    std::set<Verdict> permitted;  // every run's verdict must be one of these
    // At least one test must get one of these, as judges read the list: [WA, TLE] is met by a
    // single WA.
    std::set<Verdict> required;

    // A solution that must pass every test: the half-limit rule applies to it.
    bool mustBeAccepted() const { return permitted == std::set<Verdict>{Verdict::Accepted}; }

    // A solution declared too slow: it must run past the stop limit on at least one test.
    bool mustExceedTimeLimit() const { return required == std::set<Verdict>{Verdict::TimeLimit}; }
};

// problem.yaml: limits.time_limit (seconds, > 0), limits.memory (MiB, > 0), limits.output
// (MiB, > 0, optional with a default of 64).
ProblemLimits loadProblemLimits(const std::string& path);
ProblemLimits parseProblemLimits(const std::string& yamlText, const std::string& fileName);

// submissions.yaml: a map from solution name to {permitted: [...], required: [...]}, in file
// order. A missing `permitted` permits every verdict; a missing `required` requires none.
std::vector<SolutionDeclaration> loadSubmissions(const std::string& path);
std::vector<SolutionDeclaration> parseSubmissions(const std::string& yamlText,
                                                  const std::string& fileName);

}  // namespace runner
