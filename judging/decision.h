// The verdict of a solution's run, decided from what the kernel reported of it and the limits
// alone: no process, no file and no clock, so that a table can show every case.
#pragma once

#include <string>
#include <vector>

#include "isolation/sandbox.h"
#include "judging/judging.h"
#include "package/verdict.h"

namespace judging {

struct DecisionLimits {
    double timeLimitSeconds = 1;
    double stopSeconds = 1.5;  // the CPU time at which a run is stopped
    double wallLimitSeconds = 3;
    int processes = 1;
    bool controlGroups = true;  // the whole run's memory is counted (else only its address space)
};

// What comes after a run: a verdict, the checker on its output, the run once more (a run
// stopped at real time while it had used little CPU: the machine, not the program, may have
// been slow), or, without control groups, a run with more address space to learn whether memory
// failed it.
enum class NextStep { Verdict, CheckOutput, RunAgainIdle, ProbeMemory };

struct Decision {
    NextStep next = NextStep::Verdict;
    package::Verdict verdict = package::Verdict::RuntimeError;
    std::string message;
};

// A run stopped at real time is idle when its CPU time is below this share of the time limit.
constexpr double idleShare = 0.5;

// "killed by signal N (name)".
std::string signalText(int signal);

// `outputLimit`: the run filled its space or a file reached the output limit. `repeated`: this
// is the run made again after an idle stop.
Decision decideRun(const isolation::ProcessResult& process, bool outputLimit,
                   const DecisionLimits& limits, bool repeated = false);

// The attempts of one run (its repeats near a limit, or the run again after an idle stop)
// disagree when their CPU times lie further apart than this factor: a deterministic program's
// times do not, so an attempt may have found what an earlier one left.
constexpr double attemptsDisagreeFactor = 1.5;
bool attemptsDisagree(const std::vector<double>& cpuSeconds);

// The record of a run made several times: the attempt of the median time, or, when the attempts
// disagree, the slowest, whose message then says so; every attempt's time in attemptTimes.
RunRecord judgeRepeats(std::vector<RunRecord> attempts);

}  // namespace judging
