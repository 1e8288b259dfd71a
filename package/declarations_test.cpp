// Reading problem.yaml and submissions.yaml: the values, the defaults and every refusal.
#include "package/declarations.h"

#include <gtest/gtest.h>

namespace package {
namespace {

// Time stays in seconds and may be a fraction, while memory and output are given in MiB and stored
// as bytes: 256 becomes 268435456 and 8 becomes 8388608.
TEST(ProblemLimits, ReadsLimitsInSecondsAndMebibytes) {
    ProblemLimits limits =
        parseProblemLimits("limits:\n  time_limit: 1.5\n  memory: 256\n  output: 8\n", "p.yaml");
    EXPECT_DOUBLE_EQ(limits.timeLimitSeconds, 1.5);
    EXPECT_EQ(limits.memoryLimitBytes, 256u << 20);
    EXPECT_EQ(limits.outputLimitBytes, 8u << 20);
}

// Each metadata value differs from the others, so a key read into the wrong field fails here. The
// flow map `{...}` and the block form of the test above must read the same.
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
    // Without `processes` the run gets 1, itself alone. This text also has no metadata key at all,
    // which is accepted: of the whole file only time_limit and memory must be given.
    EXPECT_EQ(parseProblem("limits: {time_limit: 1, memory: 16}\n", "p.yaml").limits.processes, 1);
}

// `name` stands beside `limits` on purpose: reading the limits alone must still accept the
// metadata keys, since the whole file is checked either way.
TEST(ProblemLimits, OutputLimitDefaultsTo64Mebibytes) {
    ProblemLimits limits =
        parseProblemLimits("name: x\nlimits: {time_limit: 1, memory: 256}\n", "p.yaml");
    EXPECT_EQ(limits.outputLimitBytes, 64u << 20);
}

// Compares whole messages, not parts of them. Rewording a text in messages.h, adding a known key
// or changing a range therefore means changing the rows here as well.
TEST(ProblemLimits, RefusesEachFaultWithOneLineNamingTheLineAndTheKey) {
    // `name` only labels the row in a failure; `message` is the complete expected text, file name
    // and line included.
    struct Row {
        const char* name;
        const char* yaml;
        const char* message;
    };
    const Row rows[] = {
        {"no limits", "name: x\n", "p.yaml: missing limits"},
        {"not a map", "- 1\n", "p.yaml: missing limits"},
        {"limits not a map", "name: x\nlimits: 5\n", "p.yaml:2: limits: expected a map of keys"},
        {"no time limit", "name: x\nlimits: {memory: 256}\n",
         "p.yaml:2: limits: missing time_limit"},
        {"no memory", "limits:\n  time_limit: 1\n", "p.yaml:1: limits: missing memory"},
        {"text time", "limits: {time_limit: fast, memory: 256}\n",
         "p.yaml:1: limits.time_limit: \"fast\" is not a number"},
        {"list as memory", "limits:\n  time_limit: 1\n  memory: [1]\n",
         "p.yaml:3: limits.memory: expected a number"},
        {"zero time", "limits: {time_limit: 0, memory: 256}\n",
         "p.yaml:1: limits.time_limit: 0 is out of range (0.1 to 60 seconds)"},
        {"a microsecond", "limits:\n  memory: 256\n  time_limit: 1e-6\n",
         "p.yaml:3: limits.time_limit: 1e-6 is out of range (0.1 to 60 seconds)"},
        {"just under the time range", "limits: {time_limit: 0.099, memory: 256}\n",
         "p.yaml:1: limits.time_limit: 0.099 is out of range (0.1 to 60 seconds)"},
        {"a minute and more", "limits: {time_limit: 60.5, memory: 256}\n",
         "p.yaml:1: limits.time_limit: 60.5 is out of range (0.1 to 60 seconds)"},
        {"infinite time", "limits: {time_limit: .inf, memory: 256}\n",
         "p.yaml:1: limits.time_limit: .inf is out of range (0.1 to 60 seconds)"},
        {"not a number time", "limits: {time_limit: .nan, memory: 256}\n",
         "p.yaml:1: limits.time_limit: .nan is out of range (0.1 to 60 seconds)"},
        {"negative memory", "limits: {time_limit: 1, memory: -1}\n",
         "p.yaml:1: limits.memory: -1 is out of range (16 to 16384 MiB)"},
        {"memory in bytes", "limits: {time_limit: 1, memory: 268435456}\n",
         "p.yaml:1: limits.memory: 268435456 is out of range (16 to 16384 MiB)"},
        {"too little memory", "limits: {time_limit: 1, memory: 15}\n",
         "p.yaml:1: limits.memory: 15 is out of range (16 to 16384 MiB)"},
        {"zero output", "limits: {time_limit: 1, memory: 16, output: 0}\n",
         "p.yaml:1: limits.output: 0 is out of range (1 to 16384 MiB)"},
        {"half a MiB of output", "limits: {time_limit: 1, memory: 16, output: 0.5}\n",
         "p.yaml:1: limits.output: 0.5 is out of range (1 to 16384 MiB)"},
        {"no process", "limits: {time_limit: 1, memory: 16, processes: 0}\n",
         "p.yaml:1: limits.processes: 0 is out of range (1 to 256 processes)"},
        {"many processes", "limits: {time_limit: 1, memory: 16, processes: 257}\n",
         "p.yaml:1: limits.processes: 257 is out of range (1 to 256 processes)"},
        {"half a process", "limits: {time_limit: 1, memory: 16, processes: 1.5}\n",
         "p.yaml:1: limits.processes: 1.5 is out of range (a whole number, 1 to 256 processes)"},
        {"misspelt output", "name: x\nlimits:\n  time_limit: 1\n  memory: 256\n  ouput: 8\n",
         "p.yaml:5: limits.ouput: unknown key (known: time_limit, memory, output, processes)"},
        {"misspelt top key", "nmae: x\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: nmae: unknown key (known: name, short_name, uuid, author, source, license, "
         "rights_owner, task_rules, limits)"},
        {"limit at the top", "time_limit: 1\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: time_limit: unknown key (known: name, short_name, uuid, author, source, "
         "license, rights_owner, task_rules, limits)"},
        {"memory twice", "limits:\n  memory: 256\n  time_limit: 1\n  memory: 512\n",
         "p.yaml:4: limits.memory: given twice (first on line 2)"},
        {"limits twice",
         "limits: {time_limit: 1, memory: 256}\nname: x\nlimits: {time_limit: 2, memory: 256}\n",
         "p.yaml:3: limits: given twice (first on line 1)"},
        {"name twice", "name: a\nname: b\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:2: name: given twice (first on line 1)"},
        {"a list as a key", "limits:\n  time_limit: 1\n  memory: 256\n  [a]: 1\n",
         "p.yaml:4: limits: a key must be a plain text"},
        {"name a list", "name: [a]\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: name: expected a text"},
        {"task rules a map", "limits: {time_limit: 1, memory: 256}\ntask_rules: {haul: 1}\n",
         "p.yaml:2: task_rules: expected a text"},
        {"task rules twice", "task_rules: a\nlimits: {time_limit: 1, memory: 256}\ntask_rules: b\n",
         "p.yaml:3: task_rules: given twice (first on line 1)"},
        {"upper-case short name", "short_name: Haul\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: short_name: \"Haul\" is not lower-case letters and digits"},
        {"short name with a dash", "short_name: haul-2\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: short_name: \"haul-2\" is not lower-case letters and digits"},
        {"empty short name", "short_name: ''\nlimits: {time_limit: 1, memory: 256}\n",
         "p.yaml:1: short_name: \"\" is not lower-case letters and digits"},
    };
    // A text that is wrongly accepted is recorded without ending the test, so one run reports
    // every failing row.
    for (const Row& row : rows) {
        try {
            // Must throw. Only DeclarationError is caught below; an exception of another type
            // leaves the loop and fails the test.
            parseProblem(row.yaml, "p.yaml");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const DeclarationError& error) {
            // The std::string on the left makes this compare characters; two `const char*` would
            // be compared as addresses.
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
        // The limits alone are read from a whole file checked as strictly.
        EXPECT_THROW(parseProblemLimits(row.yaml, "p.yaml"), DeclarationError) << row.name;
    }
}

TEST(ProblemLimits, AcceptsTheEdgesOfEveryRange) {
    ProblemDeclaration low = parseProblem(
        "limits: {time_limit: 0.1, memory: 16, output: 1, processes: 1}\nauthor:\n", "p.yaml");
    EXPECT_DOUBLE_EQ(low.limits.timeLimitSeconds, 0.1);
    EXPECT_EQ(low.limits.memoryLimitBytes, 16u << 20);
    EXPECT_EQ(low.limits.outputLimitBytes, 1u << 20);
    // `author:` without a value is a YAML null and reads as an empty text. short_name is stricter:
    // the table above refuses it when it is given as ''.
    EXPECT_EQ(low.metadata.author, "");
    ProblemDeclaration high = parseProblem(
        "limits: {time_limit: 60, memory: 16384, output: 16384, processes: 256}\n", "p.yaml");
    EXPECT_DOUBLE_EQ(high.limits.timeLimitSeconds, 60);
    // 16384 MiB is 2^34 bytes, so the shift has to be done in 64 bits; in a 32-bit unsigned,
    // `16384u << 20` would wrap to 0.
    EXPECT_EQ(high.limits.memoryLimitBytes, std::uint64_t{16} << 30);
    EXPECT_EQ(high.limits.outputLimitBytes, std::uint64_t{16} << 30);
    EXPECT_EQ(high.limits.processes, 256);
}

// Reads a real file, not a text in the test, so a change of the short name, time limit or task
// rules in that file must be made here too. PACKAGE_PROBLEM_YAML has to be defined as its path
// when this is compiled.
TEST(ProblemDeclaration, ThePackagesOwnProblemYamlIsAccepted) {
    ProblemDeclaration problem = loadProblem(PACKAGE_PROBLEM_YAML);
    EXPECT_EQ(problem.metadata.shortName, "haul");
    EXPECT_DOUBLE_EQ(problem.limits.timeLimitSeconds, 1.0);
    EXPECT_EQ(problem.taskRules, "haul");
}

// The line is kept with the name because the name is judged later, by the tools, which can then
// still point into the file. Here `task_rules` is the third line.
TEST(ProblemDeclaration, TaskRulesAreNamedWithTheirLineOrNotAtAll) {
    const ProblemDeclaration named =
        parseProblem("name: x\nlimits: {time_limit: 1, memory: 256}\ntask_rules: haul\n", "p.yaml");
    EXPECT_EQ(named.taskRules, "haul");
    EXPECT_EQ(named.taskRulesLine, 3);
    // Leaving the key out and giving it no value mean the same: the package names no rules.
    for (const char* yaml : {"limits: {time_limit: 1, memory: 256}\n",
                             "limits: {time_limit: 1, memory: 256}\ntask_rules:\n"}) {
        const ProblemDeclaration unnamed = parseProblem(yaml, "p.yaml");
        EXPECT_EQ(unnamed.taskRules, "") << yaml;
    }
}

// A syntax error has to arrive as DeclarationError too, so that callers need to catch one type
// only.
TEST(ProblemLimits, BrokenYamlNamesTheFile) {
    try {
        // The list is never closed, so the text fails as YAML before any key is looked at.
        parseProblemLimits("limits: [1, 2\n", "p.yaml");
        ADD_FAILURE() << "accepted";
    } catch (const DeclarationError& error) {
        // rfind with position 0 can match only at the start, so 0 means the message begins with
        // this prefix and npos that it does not. The rest is the reason passed to
        // messages::badYaml, which is not pinned here.
        EXPECT_EQ(std::string(error.what()).rfind("p.yaml: not valid YAML: ", 0), 0u)
            << error.what();
    }
}

// An unreadable file must not pass for an empty declaration or for one made of defaults.
TEST(ProblemLimits, MissingFileIsAnError) {
    EXPECT_THROW(loadProblemLimits("/nonexistent/problem.yaml"), DeclarationError);
}

// zeta comes before alpha in the text, so a result sorted by name would fail. The order matters
// beyond display: without `writes_answers` the first solution permitted exactly [AC] writes the
// answers.
TEST(Submissions, KeepsFileOrderAndTheListedVerdicts) {
    std::vector<SolutionDeclaration> declarations = parseSubmissions(
        "zeta:\n  permitted: [AC]\nalpha:\n  permitted: [AC, WA, TLE]\n  required: [WA, TLE]\n",
        "s.yaml");
    // ASSERT, not EXPECT: it ends the test on a wrong count, as the indexing below would otherwise
    // read past the end.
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
    // AC is among alpha's permitted verdicts, but WA and TLE are too. mustBeAccepted asks for the
    // set to be exactly {AC}, so alpha is not held to half the time limit.
    EXPECT_FALSE(declarations[1].mustBeAccepted());
}

// A missing permitted list permits what a run can get; not compiling is declared on purpose.
TEST(Submissions, MissingPermittedPermitsEveryRunVerdictButCheckerFailure) {
    std::vector<SolutionDeclaration> declarations =
        parseSubmissions("any:\n  required: [MLE]\nbroken:\n  permitted: [CE]\n", "s.yaml");
    // `any` loads although it lists nothing as permitted: its required MLE is checked against the
    // default set, which holds it.
    ASSERT_EQ(declarations.size(), 2u);
    // Six is the seven codes that the refusal messages list as known, less CE. A new verdict that
    // a run can get changes this count.
    EXPECT_EQ(declarations[0].permitted.size(), 6u);
    EXPECT_FALSE(declarations[0].permitted.count(Verdict::CheckerFailure));
    EXPECT_FALSE(declarations[0].permitted.count(Verdict::CompileError));
    EXPECT_EQ(declarations[1].permitted, std::set<Verdict>{Verdict::CompileError});
}

// As for problem.yaml, the whole message is compared, so these rows change together with the texts
// in messages.h.
TEST(Submissions, RefusesEachFaultWithOneLineNamingTheLineAndTheKey) {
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
        {"twice", "a: {permitted: [AC]}\nb: {}\na: {permitted: [WA]}\n",
         "s.yaml:3: a: declared twice (first on line 1)"},
        {"body not a map", "a: AC\n", "s.yaml:1: a: expected a map with permitted and required"},
        {"unknown key", "a:\n  permitted: [AC]\n  permited: [AC]\n",
         "s.yaml:3: a.permited: unknown key (known: permitted, required, writes_answers)"},
        {"key twice", "a:\n  permitted: [AC]\n  required: []\n  permitted: [AC, WA]\n",
         "s.yaml:4: a.permitted: given twice (first on line 2)"},
        {"unknown verdict", "a:\n  permitted:\n    - AC\n    - OK\n",
         "s.yaml:4: a.permitted: unknown verdict \"OK\" (known: AC, WA, PE, TLE, MLE, RTE, CE)"},
        {"checker failure", "a: {permitted: [AC, FAIL]}\n",
         "s.yaml:1: a.permitted: unknown verdict \"FAIL\" (known: AC, WA, PE, TLE, MLE, RTE, CE)"},
        {"lower case", "a: {permitted: [ac]}\n",
         "s.yaml:1: a.permitted: unknown verdict \"ac\" (known: AC, WA, PE, TLE, MLE, RTE, CE)"},
        {"scalar list", "a: {permitted: AC}\n", "s.yaml:1: a.permitted: not a list of verdicts"},
        {"nested list", "a: {required: [[WA]]}\n", "s.yaml:1: a.required: not a list of verdicts"},
        {"nothing permitted", "a:\n  permitted: []\n", "s.yaml:2: a.permitted: permits no verdict"},
        {"required not permitted", "a:\n  permitted: [AC]\n  required: [TLE]\n",
         "s.yaml:3: a.required: requires TLE but does not permit it"},
        {"path as name", "b: {}\n../bin/sh: {permitted: [AC]}\n",
         "s.yaml:2: \"../bin/sh\" is not a program name (letters, digits, '_', '-', '.')"},
        {"a map as a name", "{a: 1}: {permitted: [AC]}\n", "s.yaml:1: a key must be a plain text"},
        {"dot dot", "..: {permitted: [AC]}\n",
         "s.yaml:1: \"..\" is not a program name (letters, digits, '_', '-', '.')"},
    };
    for (const Row& row : rows) {
        try {
            // Must throw; the result is not needed. Reaching the next line means that the faulty
            // text was accepted.
            parseSubmissions(row.yaml, "s.yaml");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const DeclarationError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

TEST(Submissions, RemembersTheLineOfEachDeclaration) {
    std::vector<SolutionDeclaration> declarations =
        parseSubmissions("# comment\na: {}\n\nb:\n  permitted: [AC]\n", "s.yaml");
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[0].line, 2);
    EXPECT_EQ(declarations[1].line, 4);
}

}  // namespace
}  // namespace package
