// The rules of this task, each the function of its own file.
#include "task/haul_rules.h"

#include "task/case_set_rules.h"
#include "task/haul_stress_inputs.h"

namespace task {

namespace {

// Answers the tools' questions about this task by passing each one to the task's own functions,
// and holds no state, so the one const instance behind haulRules() serves every caller.
class HaulRules final : public TaskRules {
  public:
    std::string name() const override { return "haul"; }
    bool checksTask() const override { return true; }
    std::vector<package::RuleBreak> testSetRuleBreaks(
        const std::vector<package::TestCase>& tests) const override {
        return task::testSetRuleBreaks(tests, true);
    }
    std::vector<std::string> samplesMismatches(
        const std::string& statementPath,
        const std::vector<package::TestCase>& tests) const override {
        // The qualification is needed: inside the class the plain name finds this member, which
        // would call itself without end.
        return task::samplesMismatches(statementPath, tests);
    }
    std::optional<CaseFacts> factsOf(const std::string& inputBytes) const override {
        const std::optional<load_rules::Load> load = loadOf(inputBytes);
        // Input that gives no load has no facts, so price and coverage are computed only from a
        // parsed load.
        if (!load) return std::nullopt;
        return CaseFacts{*load, load_rules::leastPrice(*load), load_rules::coverageOf(*load)};
    }
    const std::vector<std::string>& requiredCoverage() const override {
        return load_rules::requiredCoverage();
    }
    const StressInputs* stressInputs() const override { return &haulStressInputs(); }
};

}  // namespace

const TaskRules& haulRules() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const HaulRules rules;
    return rules;
}

}  // namespace task
