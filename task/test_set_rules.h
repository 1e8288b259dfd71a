// The rules a generated test set keeps, checked from its files: the package's tests (ctest) and
// the runner judge a test set by these same functions, so the runner never calls a test set
// sound that the tests reject. The rules about the loads alone (bounds, structures, the band of
// machine-dependent search times) are testset/load_rules.h; these are about the bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package/test_manifest.h"
#include "testset/load_rules.h"

namespace package {

// Exactly "n B T" CR LF within the task's limits (1 <= n <= 100000, 1 <= T < B <= 1000), each
// number without sign or leading zero, and nothing else: stricter than the validator, which
// lets an end-of-file mark through after the line.
bool holdsOnlyAValidTest(const std::string& bytes);

// n, B and T of a test that holds only a valid test.
std::optional<load_rules::Load> loadOf(const std::string& bytes);

// What is wrong with a jury answer to a valid test: not exactly "large small" LF in canonical
// counts, not covering the load, or dearer than the least price; nothing when it is a cheapest
// covering pair.
std::optional<std::string> answerFault(const load_rules::Load& load, const std::string& answer);

// For every test, in order, the earlier test with the same input bytes, if any.
std::vector<std::optional<std::size_t>> repeatedTests(const std::vector<std::string>& inputs);

// The generated files whose SHA-256 sums differ from the committed list (sha256sum's format,
// as testset/list_sums.sh writes it: manifest.tsv and every NNN.in and NNN.ans): one text that
// names them, or nothing when every sum matches and every file is listed.
std::optional<std::string> sumsMismatch(const std::string& testSetDirectory,
                                        const std::string& sumsPath);

// Whether the manifest follows the plan: its tests' plan lines are the plan's test lines (every
// line but empty ones and those starting with '#'), in order. One text naming the first
// difference, or nothing.
std::optional<std::string> planMismatch(const std::string& planPath,
                                        const std::vector<TestCase>& tests);

// The fenced blocks of the section "## Samples" of a statement in Markdown, each with its lines'
// LF ends: a sample's input, then its output, for every sample.
std::vector<std::string> statementSampleBlocks(const std::string& statementText);

// Whether the statement's samples are the first tests: each sample's input (with the test's CR
// LF line end) is the test's bytes and its output the jury answer. One text per difference.
std::vector<std::string> samplesMismatches(const std::string& statementPath,
                                           const std::vector<TestCase>& tests);

// SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
std::string sha256OfFile(const std::string& path);

// One rule a test set breaks: its line (the test named with its plan line), and the test whose
// jury files are at fault when that is the break (its input is no exact test, or its answer no
// cheapest pair), so that the checker's failures on that test have this one cause.
struct RuleBreak {
    std::string text;
    std::string juryAnswerOf;  // a test id, or empty
};

// Every rule the test set breaks, in a fixed order: each test that does not hold only a valid
// test, each jury answer that is not a cheapest pair, each test that repeats an earlier one,
// then the rules of load_rules::ruleBreaks. `taskRules` false leaves out the rules of this
// task's bytes and loads (for a package of another task), keeping the repeats.
std::vector<RuleBreak> testSetRuleBreaks(const std::vector<TestCase>& tests, bool taskRules);

}  // namespace package
