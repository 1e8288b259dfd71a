// Our verdicts as the judge formats name them, and the numbers of their files. The formats know AC,
// WA, TLE and RTE: a wrong format (our PE) is a wrong answer there, a memory limit (our MLE) a
// run-time error.
#pragma once

#include <set>
#include <string>

#include "package/declarations.h"

namespace haul_export {

using package::JudgeVerdict;  // the judge formats' verdicts, spelt in package/verdict.h

JudgeVerdict judgeVerdict(package::Verdict verdict);
std::string judgeVerdictCode(JudgeVerdict verdict);  // "AC", "WA", "TLE", "RTE"
std::set<JudgeVerdict> judgeVerdicts(const std::set<package::Verdict>& verdicts);

// The time rule of our runner, as the formats state it: the slowest accepted run takes at most
// half the time limit, and a run meant to be too slow runs past 1.5 times it.
constexpr double acceptedToTimeLimit = 1 / package::acceptedShareOfTimeLimit;
constexpr double timeLimitToTooSlow = package::tooSlowMultipleOfTimeLimit;

// Numbers as problem.yaml and the DOMjudge files write them: "1", "1.5", "256".
std::string decimalText(double value);
// A ratio with at least one decimal: "2.0", "1.5".
std::string ratioText(double value);

}  // namespace haul_export
