// What the tools ask of a task, behind one interface: the runner judges a test set by the
// rules of the task its package names (`task_rules:` in problem.yaml), and the stress search
// draws and shrinks inputs through them, so neither knows any task by name. A task's own
// folder implements TaskRules; task/registry.cpp finds it by its name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/case_set_files.h"
#include "package/manifest.h"
#include "task/load_rules.h"

namespace task {

// What one test holds as the reports show it: its values, the least price of an answer and
// the cells of the required coverage it reaches.
struct CaseFacts {
    load_rules::Load load;
    long long leastPrice = 0;
    std::vector<std::string> coverage;
};

// An input of the stress search: the three values of one test.
struct StressInput {
    int n = 1;
    int b = 2;
    int t = 1;
};

inline bool operator==(const StressInput& a, const StressInput& b) {
    return a.n == b.n && a.b == b.b && a.t == b.t;
}

// A search for the least value in (low, high] whose input still fails, when the failure is
// monotone in it; `high` is the input searched from.
struct ValueSearch {
    int low = 0;
    int high = 0;
    std::function<StressInput(int)> inputAt;
};

// The inputs a stress search draws, judges and shrinks: all valid tests of the task.
class StressInputs {
  public:
    virtual ~StressInputs() = default;

    // The input of a seed and an index, the same on every machine and for every number of
    // jobs.
    virtual StressInput inputAt(std::uint64_t seed, std::uint64_t index) const = 0;

    virtual bool isValid(const StressInput& input) const = 0;
    // The bytes of the test, exactly as the generator writes it.
    virtual std::string testBytes(const StressInput& input) const = 0;
    // How large the input is, against the slow-load limit of the solutions permitted TLE.
    virtual long long sizeOf(const StressInput& input) const = 0;
    // Whether a test may hold it: false for an input whose verdicts depend on the machine.
    virtual bool mayBeATest(const StressInput& input) const = 0;

    // The plan line that makes exactly this test, and the bytes a plan's "gen WORDS" line
    // makes (nothing when the words are no recipe).
    virtual std::string planLine(const StressInput& input) const = 0;
    virtual std::optional<std::string> generatedTest(
        const std::vector<std::string>& recipeWords) const = 0;

    // The shrinking of one round: its searches straight down, each made from the input the
    // one before left, then its steps, each a list of smaller candidates best first.
    virtual std::vector<std::function<ValueSearch(const StressInput&)>> straightSearches()
        const = 0;
    virtual std::vector<std::function<std::vector<StressInput>(const StressInput&)>> shrinkSteps()
        const = 0;
};

class TaskRules {
  public:
    virtual ~TaskRules() = default;

    // As problem.yaml names them.
    virtual std::string name() const = 0;
    // Whether these are a task's own rules; the rules of no task keep only what every package
    // keeps (no test repeats another).
    virtual bool checksTask() const = 0;

    // Every rule the test set breaks, in a fixed order, each test's first.
    virtual std::vector<package::RuleBreak> testSetRuleBreaks(
        const std::vector<package::TestCase>& tests) const = 0;
    // Where the statement's samples are not the first tests, one text each.
    virtual std::vector<std::string> samplesMismatches(
        const std::string& statementPath, const std::vector<package::TestCase>& tests) const = 0;
    // What a test holds, when it is exactly a test of the task.
    virtual std::optional<CaseFacts> factsOf(const std::string& inputBytes) const = 0;
    // Every cell the test set must reach.
    virtual const std::vector<std::string>& requiredCoverage() const = 0;

    // The inputs of a stress search; nothing when the task draws none.
    virtual const StressInputs* stressInputs() const = 0;
};

}  // namespace task
