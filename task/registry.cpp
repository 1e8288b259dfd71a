// The table of task rules by name.
#include "task/registry.h"

#include "task/case_set_rules.h"
#include "task/haul_rules.h"
#include "task/messages.h"

namespace task {

namespace {

// The rules of a package that names no task: only the repeats, which every test set avoids.
class NoTaskRules final : public TaskRules {
  public:
    std::string name() const override { return "none"; }
    bool checksTask() const override { return false; }
    std::vector<package::RuleBreak> testSetRuleBreaks(
        const std::vector<package::TestCase>& tests) const override {
        // The qualified call is needed: inside the class the plain name finds this one-argument
        // member, not the namespace function. Passing false skips the checks of each test's bytes,
        // answer and load.
        return task::testSetRuleBreaks(tests, false);
    }
    std::vector<std::string> samplesMismatches(
        const std::string&, const std::vector<package::TestCase>&) const override {
        return {};
    }
    std::optional<CaseFacts> factsOf(const std::string&) const override { return std::nullopt; }
    const std::vector<std::string>& requiredCoverage() const override {
        // Static because the caller gets a reference, which has to outlive the call.
        static const std::vector<std::string> none;
        return none;
    }
    const StressInputs* stressInputs() const override { return nullptr; }
};

// One shared object, so an absent name and an explicit "none" yield the same address.
const NoTaskRules noTaskRules;

struct Registration {
    const char* name;
    // A function rather than an object: building the table does not run it, and taskRulesNamed
    // calls it only once its name has matched.
    const TaskRules& (*rules)();
};
const Registration registrations[] = {
    {"haul", haulRules},
};

}  // namespace

std::vector<std::string> taskRulesNames() {
    std::vector<std::string> names;
    for (const Registration& registration : registrations) names.push_back(registration.name);
    names.push_back(noTaskRules.name());
    return names;
}

// The match is exact and case-sensitive, so "haul" is found while "Haul" and "" give null.
const TaskRules* taskRulesNamed(const std::string& name) {
    for (const Registration& registration : registrations) {
        if (name == registration.name) return &registration.rules();
    }
    return name == noTaskRules.name() ? &noTaskRules : nullptr;
}

const TaskRules& taskRulesOf(const package::ProblemDeclaration& problem,
                             const std::string& problemPath) {
    if (problem.taskRules.empty()) return noTaskRules;
    if (const TaskRules* rules = taskRulesNamed(problem.taskRules)) return *rules;
    std::string known;
    // For "haul2" this builds "haul, none", in the order of taskRulesNames.
    for (const std::string& name : taskRulesNames()) known += (known.empty() ? "" : ", ") + name;
    throw package::DeclarationError(
        messages::unknownTaskRules(problemPath, problem.taskRulesLine, problem.taskRules, known));
}

}  // namespace task
