// Reading problem.yaml and submissions.yaml: the values, the defaults and every refusal.
#include "package/declarations.h"

#include <gtest/gtest.h>

namespace package {
namespace {

TEST(ProblemLimits, ReadsLimitsInSecondsAndMebibytes) {
    ProblemLimits limits =
        parseProblemLimits("limits:\n  time_limit: 1.5\n  memory: 256\n  output: 8\n", "p.yaml");
    EXPECT_DOUBLE_EQ(limits.timeLimitSeconds, 1.5);
    EXPECT_EQ(limits.memoryLimitBytes, 256u << 20);
    EXPECT_EQ(limits.outputLimitBytes, 8u << 20);
}

TEST(ProblemDeclaration, ReadsTheMetadataAndTheProcessLimit) {
    ProblemDeclaration problem = parseProblem(
        "name: Haul\nshort_name: haul\nuuid: 0-1\nauthor: A\nsource: S\nlicense: permission\n"
        "rights_owner: R\nlimits: {time_limit: 1, memory: 256, processes: 3}\n",
        "p.yaml");
    EXPECT_EQ(problem.metadata.name, "Haul");
    EXPECT_EQ(problem.metadata.shortName, "haul");
    EXPECT_EQ(problem.metadata.uuid, "0-1");
    EXPECT_EQ(problem.metadata.author, "A");
    EXPECT_EQ(problem.metadata.source, "S");
    EXPECT_EQ(problem.metadata.license, "permission");
    EXPECT_EQ(problem.metadata.rightsOwner, "R");
    EXPECT_EQ(problem.limits.processes, 3);
    EXPECT_EQ(parseProblem("limits: {time_limit: 1, memory: 2}\n", "p.yaml").limits.processes, 1);
}

TEST(ProblemLimits, OutputLimitDefaultsTo64Mebibytes) {
    ProblemLimits limits =
        parseProblemLimits("name: x\nlimits: {time_limit: 1, memory: 256}\n", "p.yaml");
    EXPECT_EQ(limits.outputLimitBytes, 64u << 20);
}

TEST(ProblemLimits, RefusesEachFaultWithOneLineNamingIt) {
    struct Row {
        const char* name;
        const char* yaml;
        const char* message;
    };
    const Row rows[] = {
        {"no limits", "name: x\n", "p.yaml: missing limits"},
        {"not a map", "- 1\n", "p.yaml: missing limits"},
        {"no time limit", "limits: {memory: 256}\n", "p.yaml: missing limits.time_limit"},
        {"no memory", "limits: {time_limit: 1}\n", "p.yaml: missing limits.memory"},
        {"zero time", "limits: {time_limit: 0, memory: 256}\n",
         "p.yaml: limits.time_limit is not a positive number"},
        {"negative memory", "limits: {time_limit: 1, memory: -1}\n",
         "p.yaml: limits.memory is not a positive number"},
        {"text time", "limits: {time_limit: fast, memory: 256}\n",
         "p.yaml: limits.time_limit is not a positive number"},
        {"infinite time", "limits: {time_limit: .inf, memory: 256}\n",
         "p.yaml: limits.time_limit is not a positive number"},
        {"huge memory", "limits: {time_limit: 1, memory: 1e300}\n",
         "p.yaml: limits.memory is not a positive number"},
        {"zero output", "limits: {time_limit: 1, memory: 2, output: 0}\n",
         "p.yaml: limits.output is not a positive number"},
    };
    for (const Row& row : rows) {
        try {
            parseProblemLimits(row.yaml, "p.yaml");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const DeclarationError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

TEST(ProblemLimits, BrokenYamlNamesTheFile) {
    try {
        parseProblemLimits("limits: [1, 2\n", "p.yaml");
        ADD_FAILURE() << "accepted";
    } catch (const DeclarationError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("p.yaml: not valid YAML: ", 0), 0u)
            << error.what();
    }
}

TEST(ProblemLimits, MissingFileIsAnError) {
    EXPECT_THROW(loadProblemLimits("/nonexistent/problem.yaml"), DeclarationError);
}

TEST(Submissions, KeepsFileOrderAndTheListedVerdicts) {
    std::vector<SolutionDeclaration> declarations = parseSubmissions(
        "zeta:\n  permitted: [AC]\nalpha:\n  permitted: [AC, WA, TLE]\n  required: [WA, TLE]\n",
        "s.yaml");
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[0].name, "zeta");
    EXPECT_EQ(declarations[0].permitted, std::set<Verdict>{Verdict::Accepted});
    EXPECT_TRUE(declarations[0].required.empty());
    EXPECT_TRUE(declarations[0].mustBeAccepted());
    EXPECT_EQ(declarations[1].name, "alpha");
    EXPECT_EQ(declarations[1].permitted,
              (std::set<Verdict>{Verdict::Accepted, Verdict::WrongAnswer, Verdict::TimeLimit}));
    EXPECT_EQ(declarations[1].required,
              (std::set<Verdict>{Verdict::WrongAnswer, Verdict::TimeLimit}));
    EXPECT_FALSE(declarations[1].mustBeAccepted());
}

TEST(Submissions, MissingPermittedPermitsEveryVerdictButCheckerFailure) {
    std::vector<SolutionDeclaration> declarations =
        parseSubmissions("any:\n  required: [MLE]\n", "s.yaml");
    ASSERT_EQ(declarations.size(), 1u);
    EXPECT_EQ(declarations[0].permitted.size(), 6u);
    EXPECT_FALSE(declarations[0].permitted.count(Verdict::CheckerFailure));
}

TEST(Submissions, RefusesEachFaultWithOneLineNamingIt) {
    struct Row {
        const char* name;
        const char* yaml;
        const char* message;
    };
    const Row rows[] = {
        {"empty", "",
         "s.yaml: declares no solution (expected a map from solution name to its verdicts)"},
        {"a list", "- a\n",
         "s.yaml: declares no solution (expected a map from solution name to its verdicts)"},
        {"twice", "a: {permitted: [AC]}\na: {permitted: [WA]}\n", "s.yaml: a is declared twice"},
        {"body not a map", "a: AC\n", "s.yaml: a: expected a map with permitted and required"},
        {"unknown key", "a: {permited: [AC]}\n",
         "s.yaml: a: unknown key \"permited\" (known: permitted, required)"},
        {"unknown verdict", "a: {permitted: [OK]}\n",
         "s.yaml: a: unknown verdict \"OK\" (known: AC, WA, PE, TLE, MLE, RTE)"},
        {"checker failure", "a: {permitted: [AC, FAIL]}\n",
         "s.yaml: a: unknown verdict \"FAIL\" (known: AC, WA, PE, TLE, MLE, RTE)"},
        {"lower case", "a: {permitted: [ac]}\n",
         "s.yaml: a: unknown verdict \"ac\" (known: AC, WA, PE, TLE, MLE, RTE)"},
        {"scalar list", "a: {permitted: AC}\n", "s.yaml: a: permitted is not a list of verdicts"},
        {"nested list", "a: {required: [[WA]]}\n", "s.yaml: a: required is not a list of verdicts"},
        {"nothing permitted", "a: {permitted: []}\n", "s.yaml: a: permits no verdict"},
        {"required not permitted", "a: {permitted: [AC], required: [TLE]}\n",
         "s.yaml: a: requires TLE but does not permit it"},
        {"path as name", "../bin/sh: {permitted: [AC]}\n",
         "s.yaml: \"../bin/sh\" is not a program name (letters, digits, '_', '-', '.')"},
        {"dot dot", "..: {permitted: [AC]}\n",
         "s.yaml: \"..\" is not a program name (letters, digits, '_', '-', '.')"},
    };
    for (const Row& row : rows) {
        try {
            parseSubmissions(row.yaml, "s.yaml");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const DeclarationError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

}  // namespace
}  // namespace package
