// The rules a generated test set of this task keeps, checked from its files: the package's tests
// (ctest) and the runner judge a test set by these same functions, so the runner never calls a
// test set sound that the tests reject. The rules about the loads alone (bounds, structures, the
// band of machine-dependent search times) are task/load_rules.h; these are about the bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package/manifest.h"
#include "package/case_set_files.h"
#include "task/load_rules.h"

namespace task {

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

// Whether the statement's samples are the first tests: each sample's input (with the test's CR
// LF line end) is the test's bytes and its output the jury answer. One text per difference.
std::vector<std::string> samplesMismatches(const std::string& statementPath,
                                           const std::vector<package::TestCase>& tests);

// Every rule the test set breaks, in a fixed order: each test that does not hold only a valid
// test, each jury answer that is not a cheapest pair, each test that repeats an earlier one,
// then the rules of load_rules::ruleBreaks. `taskRules` false leaves out the rules of this
// task's bytes and loads (for a package of another task), keeping the repeats.
std::vector<package::RuleBreak> testSetRuleBreaks(const std::vector<package::TestCase>& tests,
                                                  bool taskRules);

}  // namespace task
