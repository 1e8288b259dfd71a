// The verdict of a run. A memory kill comes first: the kernel's reclaim before the kill burns CPU
// time, so the same run may also have reached a time limit.
#include "judging/decision.h"

#include <signal.h>
#include <string.h>

#include <algorithm>

#include "judging/messages.h"

namespace judging {
namespace {

using isolation::ProcessResult;
using isolation::Termination;
using package::Verdict;

constexpr std::size_t messageLimit = 300;

// With no newline, find returns npos and min falls back to messageLimit, so at most 300 bytes are
// kept. The carriage return of a CRLF line end is dropped as well.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, std::min(text.find('\n'), messageLimit));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Decision verdict(Verdict verdict, std::string message) {
    return {NextStep::Verdict, verdict, std::move(message)};
}

}  // namespace

std::string signalText(int signal) {
    const char* name = sigdescr_np(signal);  // unlike strsignal, safe on many threads
    // sigdescr_np returns null for a number it does not know, and the message then gets an empty
    // name.
    return messages::killedBySignal(signal, name ? name : "");
}

// What ended a failed run, with the first line it wrote on standard error.
std::string endText(const ProcessResult& process, bool outputLimit) {
    std::string text;
    // The output limit is asked first: a run ended by SIGXFSZ is then described by the limit it
    // hit, not by the signal.
    if (outputLimit) {
        text = messages::outputLimitExceeded();
    } else if (process.memoryLimitKilled) {
        text = messages::killedAtMemoryLimit();
    } else if (process.termination == Termination::Exited) {
        text = messages::exitedWith(process.exitCode);
    } else {
        text = signalText(process.signal);
    }
    std::string errorLine = firstLine(process.standardError);
    if (!errorLine.empty() && !outputLimit) text += ": " + errorLine;
    return text;
}

// The first matching case wins, so the order of the tests is the rule for runs that fit several of
// them.
Decision decideRun(const ProcessResult& process, bool outputLimit, const DecisionLimits& limits,
                   bool repeated) {
    if (process.termination == Termination::StartFailed)
        return verdict(Verdict::RuntimeError, process.startError);
    // An interrupted run is neither stopped nor failed here; judgeRun returns before it would ask
    // for a decision on one.
    bool stopped = process.termination == Termination::CpuLimit ||
                   process.termination == Termination::WallLimit;
    bool failed = process.termination == Termination::Signaled ||
                  (process.termination == Termination::Exited && process.exitCode != 0);
    // Any process of the run killed at the memory limit makes it a memory-limit run, even when
    // the main process still answered; so does a run that failed or was stopped after reaching
    // the limit.
    if (process.memoryLimitKilled || ((failed || stopped) && process.memoryLimitReached))
        return verdict(Verdict::MemoryLimit, stopped && !process.memoryLimitKilled
                                                 ? messages::memoryLimitReached()
                                                 : endText(process, outputLimit));
    if (process.termination == Termination::CpuLimit)
        return verdict(Verdict::TimeLimit, messages::stoppedAtCpuLimit(limits.stopSeconds));
    if (process.termination == Termination::WallLimit) {
        bool idle = process.cpuSeconds < idleShare * limits.timeLimitSeconds;
        // With a time limit of 1 s, a run stopped at real time after 0.3 s of CPU is below 0.5 s
        // and is made again. The second call passes repeated, so another idle stop becomes the
        // verdict.
        if (idle && !repeated) return {NextStep::RunAgainIdle, Verdict::TimeLimit, ""};
        return verdict(Verdict::TimeLimit,
                       idle ? messages::stoppedIdle(limits.wallLimitSeconds)
                            : messages::stoppedAtWallLimit(limits.wallLimitSeconds));
    }
    // A run may go on past the time limit until stopSeconds, so one that ended by itself can still
    // be over it: 1.2 s against a limit of 1 s is too slow, even if it crashed. Exactly 1 s
    // passes.
    if (process.cpuSeconds > limits.timeLimitSeconds)
        return verdict(Verdict::TimeLimit, messages::overTimeLimit());
    // This holds even for a run that exited with 0.
    if (process.processLimitReached)
        return verdict(Verdict::RuntimeError, messages::processesNotPermitted(limits.processes));
    if (outputLimit) return verdict(Verdict::RuntimeError, endText(process, outputLimit));
    if (failed) {
        Decision decision = verdict(Verdict::RuntimeError, endText(process, outputLimit));
        // The runtime error stands only until judgeRun has made the probe, whose verdict and
        // message replace it.
        if (!limits.controlGroups) decision.next = NextStep::ProbeMemory;
        return decision;
    }
    // Accepted is provisional: the checker's result overwrites it.
    return {NextStep::CheckOutput, Verdict::Accepted, ""};
}

bool attemptsDisagree(const std::vector<double>& cpuSeconds) {
    if (cpuSeconds.size() < 2) return false;
    auto [least, most] = std::minmax_element(cpuSeconds.begin(), cpuSeconds.end());
    // With a least time of 0.4 s the bound is 0.6 s: 0.5 s agrees, 0.7 s does not. A least time of
    // zero disagrees with any time above it.
    return *most > attemptsDisagreeFactor * *least;
}

RunRecord judgeRepeats(std::vector<RunRecord> attempts) {
    if (attempts.empty()) return {};
    // The order is by reported time, which is real time for a run stopped at the wall-clock limit,
    // while disagreement is measured on CPU time.
    std::stable_sort(attempts.begin(), attempts.end(), [](const RunRecord& a, const RunRecord& b) {
        return a.timeSeconds < b.timeSeconds;
    });
    std::vector<double> times, cpuSeconds;
    for (const RunRecord& attempt : attempts) {
        times.push_back(attempt.timeSeconds);
        cpuSeconds.push_back(attempt.cpuSeconds);
    }
    bool disagree = attemptsDisagree(cpuSeconds) ||
                    std::any_of(attempts.begin(), attempts.end(),
                                [](const RunRecord& attempt) { return attempt.attemptsDisagree; });
    // Of three attempts this takes index 1, the median; of two that agree, also index 1, the
    // slower.
    RunRecord judged = disagree ? attempts.back() : attempts[attempts.size() / 2];
    judged.attemptTimes = times;
    // A record that judgeRun already marked carries the note in its message, so it is not added
    // twice.
    if (disagree && !judged.attemptsDisagree) {
        judged.attemptsDisagree = true;
        judged.message = messages::withAttemptsDisagreeing(judged.message);
    }
    return judged;
}

}  // namespace judging
