// A package's test set against what it is built from: its plan and its committed sums, and the
// repeats among its tests. These hold for any task; the rules of this task's bytes and loads are
// task/case_set_rules.h, which names every break of both in one list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "package/manifest.h"

namespace package {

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

// SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
std::string sha256OfFile(const std::string& path);

// One rule a test set breaks: its line (the test named with its plan line), and the test whose
// jury files are at fault when that is the break (its input is no exact test, or its answer no
// cheapest pair), so that the checker's failures on that test have this one cause.
struct RuleBreak {
    std::string text;
    std::string juryAnswerOf;  // a test id, or empty
};

}  // namespace package
