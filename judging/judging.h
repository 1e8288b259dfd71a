// Judging one run: a solution on one test in a fresh directory holding "haul.in" (isolated: a
// tmpfs of the output limit's size, seen by the run as /box, with its /tmp in the same space),
// under the package's limits, then the checker on its "haul.out", giving one verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isolation/sandbox.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "package/verdict.h"

namespace judging {

// The vocabulary judging builds on: the package's tests and verdicts, isolated processes.
using isolation::LaunchRequest;
using isolation::ProcessLimits;
using isolation::ProcessResult;
using isolation::Termination;
using package::TestCase;
using package::Verdict;

struct JudgeSettings {
    double timeLimitSeconds = 1;
    // A run is let go on to this multiple of the time limit before it is stopped, so that a
    // solution meant to be too slow shows by how much.
    double stopFactor = package::tooSlowMultipleOfTimeLimit;
    double wallLimitSeconds = 3;
    std::uint64_t memoryLimitBytes = 256u << 20;
    std::uint64_t outputLimitBytes = 64u << 20;
    int processes = 1;  // processes and threads a run may have at once, itself included
    std::string checkerPath;
    std::string workRoot;  // an existing directory; each run makes and removes its own inside
    // Where the runs are made: the command's sandbox, made once and handed on (not a limit).
    const isolation::Sandbox* sandbox = nullptr;
};

struct RunRecord {
    Verdict verdict = Verdict::CheckerFailure;
    double timeSeconds = 0;  // CPU time; the real time for a run stopped at the wall-clock limit
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::uint64_t memoryBytes = 0;
    bool stoppedAtLimit = false;  // the runner stopped it at the CPU or wall-clock limit
    int exitCode = 0;
    int signal = 0;
    std::string message;               // the checker's verdict line, or what ended the run
    std::vector<double> attemptTimes;  // every attempt's time when the run was repeated
    // The attempts' CPU times lay too far apart to be one deterministic program's: the slowest
    // attempt judged the run (decision.h).
    bool attemptsDisagree = false;
    bool interrupted = false;
    bool reused = false;         // taken from the result store, as an earlier run judged it
    std::string standardOutput;  // the first few KiB the solution wrote there
    std::string standardError;
};

// Limits for the jury's own programs (validator, checker): generous, only to stop a faulty one.
// No address-space limit and room for threads, so that a sanitizer build of them runs too.
ProcessLimits juryProgramLimits();

// What ended a jury program that did not finish by itself: its signal or the limit it hit.
std::string juryProgramEnd(const ProcessResult& process);

// Runs the solution in settings.sandbox (a run stopped idle at real time once more), decides
// its verdict (decision.h) and, when it answered, runs the checker. Throws SandboxError when a
// run cannot be made: never a verdict of the solution.
RunRecord judgeRun(const std::string& solutionPath, const TestCase& test,
                   const JudgeSettings& settings);

// The settings of a solution's runs from the declared limits, every command the same: stopped at
// the stop factor times the time limit of CPU time or at `wallLimitSeconds` of real time (0: twice
// that CPU time), judged by `checkerPath`. The work root and the sandbox are the caller's to set.
JudgeSettings judgeSettingsFor(const package::ProblemLimits& limits, const std::string& checkerPath,
                               double wallLimitSeconds = 0);

// The first line of a file, at most `limit` bytes of it.
std::string firstLineOf(const std::string& path, std::size_t limit);

}  // namespace judging
