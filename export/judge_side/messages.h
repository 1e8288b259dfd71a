// Every text the judge-side entry points write themselves, on standard error: they end a run
// that a judge counts as a judging error. Verdict lines are our validator's and checker's own.
#pragma once

namespace judge_side::messages {

inline const char* const cannotMapExit = "haul validator: cannot install the exit-code mapping\n";
inline const char* const cannotTranslateInput =
    "haul validator: cannot copy the test from standard input\n";
inline const char* const cannotWriteConstraints =
    "haul validator: cannot write the file of --constraints_file\n";
inline const char* const outputValidatorUsage =
    "usage: run INPUT ANSWER FEEDBACK_DIR [ARGUMENTS...] < TEAM_OUTPUT\n";
inline const char* const cannotWriteJudgeMessage = "haul checker: cannot write ";
inline const char* const cannotMapCheckerExit =
    "haul checker: cannot install the exit-code mapping\n";
inline const char* const cmsCheckerUsage =
    "usage: checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n";
inline const char* const cannotCaptureVerdict = "haul checker: cannot capture the verdict line\n";

}  // namespace judge_side::messages
