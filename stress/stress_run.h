// A stress run: generated valid inputs, each judged for every chosen solution under the
// package's limits against the reference solution's answer, until each solution is broken or
// the budget is spent; then each breaking input is shrunk.
//
// A solution is broken at the first input where it gets a verdict its declaration does not
// permit, or, when it is declared to fail (a non-empty `required`), one of its required
// verdicts. Solutions permitted TLE (the exhaustive searches) get only loads up to a limit,
// where they finish within the time limit: beyond it their verdict is the time limit's and says
// nothing about their answers. The input of run k is the same for every number of jobs, and a
// solution's breaking input is the first of the runs made, so a seed and a run budget give the
// same result every time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "judging/judging.h"
#include "package/declarations.h"
#include "stress/stress_input.h"

namespace stress {

struct StressSolution {
    package::SolutionDeclaration declaration;
    std::string programPath;
};

struct StressSettings {
    const StressInputs* inputs = nullptr;  // the task's, drawn, judged and shrunk
    judging::JudgeSettings judge;  // limits and checker; judge.workRoot an existing directory
    std::string referenceName;
    std::string referencePath;
    std::vector<StressSolution> solutions;
    std::uint64_t seed = 1;
    std::uint64_t runLimit = 0;  // 0: no limit
    double secondsLimit = 0;     // 0: no limit; bounds the search and the shrinking together
    int jobs = 1;
    int slowLoadLimit = 3000;  // the largest StressInputs::sizeOf for a solution permitted TLE
};

struct Finding {
    std::uint64_t run = 0;  // the run (from 1) that found it
    StressInput found;
    StressInput shrunk;
    package::Verdict verdict = package::Verdict::CheckerFailure;
    std::string message;    // the checker's message, or what ended the run, on the shrunk input
    bool declared = false;  // the failure the solution is declared to have
    int shrinkSteps = 0;
    bool shrinkCutByBudget = false;       // the time budget ended the shrinking: the best so far
    bool onlyInBand = false;  // no input a test may hold fails alike (task_rules.h: mayBeATest)
    std::vector<StressInput> shrinkPath;  // the input after each step of the shrinking
};

struct SolutionOutcome {
    std::string name;
    std::uint64_t runs = 0;  // inputs it was judged on, up to and with its breaking one
    bool limitedToSmallLoads = false;
    std::optional<Finding> finding;
};

struct StressReport {
    std::vector<SolutionOutcome> solutions;
    std::uint64_t runs = 0;          // inputs tried
    std::uint64_t solutionRuns = 0;  // judged runs of single solutions while searching
    double searchSeconds = 0;        // without the shrinking
    double totalSeconds = 0;         // with it
    bool interrupted = false;

    // No solution got a verdict its declaration does not permit.
    bool asDeclared() const;
};

struct StressProgress {
    std::uint64_t runs = 0;
    std::size_t broken = 0;
    std::size_t solutions = 0;
    double seconds = 0;
    std::string shrinking;  // "name: n B T" while shrinking, empty while searching
};
using StressProgressCallback = std::function<void(const StressProgress&)>;

// Whether a solution's declaration makes a verdict a failure to stop at; `declared` tells a
// required verdict from one that is not permitted.
bool isFailure(const package::SolutionDeclaration& declaration, package::Verdict verdict,
               bool& declared);

// Whether the solution gets only loads up to the slow-load limit.
bool limitedToSmallLoads(const package::SolutionDeclaration& declaration);

// Throws std::runtime_error when the reference gives no answer on an input.
StressReport runStress(const StressSettings& settings, const StressProgressCallback& progress);

}  // namespace stress
