// The task rules by name: the names problem.yaml may give, an unknown one refused with its line,
// and the rules of no task keeping only the repeats.
#include "task/registry.h"

#include <gtest/gtest.h>

#include "testing/child_process.h"

namespace task {
namespace {

TEST(TaskRegistry, FindsTheRulesProblemYamlNames) {
    EXPECT_EQ(taskRulesNames(), (std::vector<std::string>{"haul", "none"}));
    struct Row {
        const char* yaml;
        const char* rules;
        bool checksTask;
        bool drawsStressInputs;
    };
    const Row rows[] = {
        {"task_rules: haul\n", "haul", true, true},
        {"task_rules: none\n", "none", false, false},
        {"name: x\n", "none", false, false},  // a package that names no task
    };
    for (const Row& row : rows) {
        const package::ProblemDeclaration problem = package::parseProblem(
            std::string(row.yaml) + "limits: {time_limit: 1, memory: 256}\n", "p.yaml");
        const TaskRules& rules = taskRulesOf(problem, "p.yaml");
        EXPECT_EQ(rules.name(), row.rules) << row.yaml;
        EXPECT_EQ(rules.checksTask(), row.checksTask) << row.yaml;
        EXPECT_EQ(rules.stressInputs() != nullptr, row.drawsStressInputs) << row.yaml;
        EXPECT_EQ(taskRulesNamed(row.rules), &rules) << row.yaml;
    }
    EXPECT_EQ(taskRulesNamed("Haul"), nullptr);
    EXPECT_EQ(taskRulesNamed(""), nullptr);
}

TEST(TaskRegistry, AnUnknownNameIsRefusedWithItsLine) {
    const package::ProblemDeclaration problem = package::parseProblem(
        "name: x\nlimits: {time_limit: 1, memory: 256}\ntask_rules: haul2\n", "p.yaml");
    try {
        taskRulesOf(problem, "p.yaml");
        ADD_FAILURE() << "accepted";
    } catch (const package::DeclarationError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "p.yaml:3: task_rules: no rules are named \"haul2\" (known: haul, none)");
    }
}

// The same test set judged by this task's rules and by those of no task: each test that is no
// test of the task, and its facts, only by the former; the repeat by both.
TEST(TaskRegistry, TheRulesOfNoTaskKeepOnlyTheRepeats) {
    TemporaryDirectory directory;
    directory.write("001.in", "5 10 5\r\n");
    directory.write("001.ans", "0 2\n");
    directory.write("002.in", "five\r\n");
    directory.write("002.ans", "0 2\n");
    directory.write("003.in", "5 10 5\r\n");
    directory.write("003.ans", "0 2\n");
    std::vector<package::TestCase> tests;
    for (const char* id : {"001", "002", "003"})
        tests.push_back({id, std::string("line ") + id, directory.file(std::string(id) + ".in"),
                         directory.file(std::string(id) + ".ans")});

    const TaskRules& none = *taskRulesNamed("none");
    const std::vector<package::RuleBreak> plain = none.testSetRuleBreaks(tests);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "test 003 (line 003) repeats test 001 (line 001)");
    EXPECT_FALSE(none.factsOf("5 10 5\r\n"));
    EXPECT_TRUE(none.requiredCoverage().empty());
    EXPECT_TRUE(none.samplesMismatches(directory.file("absent.md"), tests).empty());

    const TaskRules& haul = *taskRulesNamed("haul");
    const std::vector<package::RuleBreak> strict = haul.testSetRuleBreaks(tests);
    ASSERT_GE(strict.size(), 2u);
    EXPECT_EQ(strict[0].text,
              "test 002 (line 002): not exactly \"n B T\" CR LF within the limits, and nothing "
              "else");
    EXPECT_EQ(strict[1].text, plain[0].text);
    const std::optional<CaseFacts> facts = haul.factsOf("5 10 5\r\n");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->load.n, 5);
    EXPECT_EQ(facts->leastPrice, 10);
    EXPECT_FALSE(haul.factsOf("5 10 5\n"));
    EXPECT_FALSE(haul.requiredCoverage().empty());
}

}  // namespace
}  // namespace task
