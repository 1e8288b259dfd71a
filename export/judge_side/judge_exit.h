// The exit codes a judge reads from an input or output validator, and the one place where the
// ending of our own programs is turned into them.
//
// Our validator and checker end through the reading library's verdict, which calls exit with
// our own codes (0 valid or OK, 1 WA, 2 PE, 3 invalid or FAIL). A judge wants 42 and 43 and
// counts any other ending as a judging error. The handler below runs at exit, after the verdict
// line is written, flushes standard output and ends the process with the judge's code instead.
// glibc's on_exit hands the handler the status given to exit (or returned from main).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace judge_side {

constexpr int judgeAccepts = 42;  // a valid test, an accepted team output
constexpr int judgeRejects = 43;  // an invalid test, a rejected team output
// A judging error: anything but 42 and 43 is one; this is the code we end with.
constexpr int judgingError = 1;

// Maps our status to the judge's; `flushed` tells whether standard output reached its file.
using StatusMap = int (*)(int status, bool flushed);

inline StatusMap installedStatusMap = nullptr;

inline void endWithJudgeStatus(int status, void*) {
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::fflush(stderr);
    _exit(installedStatusMap(status, flushed));
}

// From now on every normal end of the process (exit, or a return from main) leaves with
// map(status). A signal still ends it as a signal, which a judge counts as a judging error.
inline bool mapExitStatus(StatusMap map) {
    installedStatusMap = map;
    return on_exit(endWithJudgeStatus, nullptr) == 0;
}

}  // namespace judge_side
