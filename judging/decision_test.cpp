// The verdict of a run from its process result and the limits, one row a case: what ended it,
// the limits it met, the order in which they count.
#include "judging/decision.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

using isolation::ProcessResult;
using isolation::Termination;
using judging::NextStep;
using package::Verdict;

// The CPU time defaults to 0.01 s, far below the 1 s time limit, so a row that gives only an exit
// code tests that code and not the clock.
ProcessResult exited(int code, double cpu = 0.01) {
    ProcessResult process;
    process.termination = Termination::Exited;
    process.exitCode = code;
    process.cpuSeconds = cpu;
    return process;
}

// The exit code keeps its default here, so what a row expects can come only from the signal, the
// CPU time and the flags added by with().
ProcessResult signaled(int signal, double cpu = 0.01) {
    ProcessResult process;
    process.termination = Termination::Signaled;
    process.signal = signal;
    process.cpuSeconds = cpu;
    return process;
}

ProcessResult stopped(Termination termination, double cpu) {
    ProcessResult process;
    process.termination = termination;
    process.cpuSeconds = cpu;
    return process;
}

// Takes the process by value, lets the change edit that copy and returns it, so a row can be built
// in one expression: with(signaled(SIGKILL, 2.0), killedAtMemory) is a killed run with the memory
// flag added.
template <typename Change>
ProcessResult with(ProcessResult process, Change change) {
    change(process);
    return process;
}

// Several rows combine two causes on purpose: they fix which one wins, such as the memory kill
// over 2.0 s of CPU time. A change to the order of the checks in decideRun shows up in those rows
// first.
TEST(DecideRun, FromTheProcessResultAndTheLimits) {
    // The rows lean on the default limits. The helpers set no real time, so the "3.000 s" in the
    // expected messages comes from these limits, and new defaults need new texts.
    judging::DecisionLimits limits;  // 1 s, stopped at 1.5 s, 3 s of real time, one process
    // Differs from the limits above only in the control-group flag, so the same SIGSEGV gives a
    // final verdict in one row and a memory probe in another.
    judging::DecisionLimits noGroups = limits;
    noGroups.controlGroups = false;
    // A kill at the memory limit decides the verdict even when the main process exits with code 0.
    auto killedAtMemory = [](ProcessResult& process) { process.memoryLimitKilled = true; };
    // Merely reaching the limit is weaker than a kill: it turns a failed or stopped run into a
    // memory verdict, but a run that exits with code 0 still goes to the checker.
    auto reachedMemory = [](ProcessResult& process) { process.memoryLimitReached = true; };
    auto startFailed = [](ProcessResult& process) {
        process.termination = Termination::StartFailed;
        process.startError = "cannot execute the program: Exec format error";
    };
    // The rows are filled by position, so the order of these fields must match every row below:
    // first the name and the inputs of decideRun, then the three expected results.
    const struct {
        const char* name;
        ProcessResult process;
        // Passed beside the process result, since a full space leaves no trace in it: one row has
        // a clean exit with this flag set and still expects a runtime error.
        bool outputLimit;
        judging::DecisionLimits limits;
        bool repeated;
        NextStep next;
        // Compared also when the next step is not a verdict. It is then the provisional one:
        // Accepted before the checker, TimeLimit before a repeat, RuntimeError before a memory
        // probe.
        Verdict verdict;
        std::string message;
    } rows[] = {
        {"a clean exit goes to the checker", exited(0), false, limits, false, NextStep::CheckOutput,
         Verdict::Accepted, ""},
        {"exit code 137 is an exit code, not a signal", exited(137), false, limits, false,
         NextStep::Verdict, Verdict::RuntimeError, "exit code 137"},
        {"exit code 153 is no output limit", exited(153), false, limits, false, NextStep::Verdict,
         Verdict::RuntimeError, "exit code 153"},
        {"a line that looks like a sandbox's error is the program's own text",
         with(exited(1), [](ProcessResult& p) { p.standardError = "bwrap: execvp x: nope\n"; }),
         false, limits, false, NextStep::Verdict, Verdict::RuntimeError,
         "exit code 1: bwrap: execvp x: nope"},
        {"a signal of its own", signaled(SIGSEGV), false, limits, false, NextStep::Verdict,
         Verdict::RuntimeError, "killed by signal 11 (Segmentation fault)"},
        {"the file-size signal is the output limit", signaled(SIGXFSZ), true, limits, false,
         NextStep::Verdict, Verdict::RuntimeError, "output limit exceeded"},
        {"a start failure names exec's reason", with(ProcessResult{}, startFailed), false, limits,
         false, NextStep::Verdict, Verdict::RuntimeError,
         "cannot execute the program: Exec format error"},
        {"stopped at the CPU limit", stopped(Termination::CpuLimit, 1.5), false, limits, false,
         NextStep::Verdict, Verdict::TimeLimit, "stopped at 1.500 s of CPU time"},
        {"finished over the time limit", exited(0, 1.2), false, limits, false, NextStep::Verdict,
         Verdict::TimeLimit, "finished, but over the time limit"},
        {"stopped at real time while busy", stopped(Termination::WallLimit, 0.9), false, limits,
         false, NextStep::Verdict, Verdict::TimeLimit, "stopped at 3.000 s of real time"},
        {"stopped at real time while idle: run again", stopped(Termination::WallLimit, 0.03), false,
         limits, false, NextStep::RunAgainIdle, Verdict::TimeLimit, ""},
        {"stopped idle again: over the limit, with the reason",
         stopped(Termination::WallLimit, 0.03), false, limits, true, NextStep::Verdict,
         Verdict::TimeLimit, "stopped idle at 3.000 s of real time, twice"},
        {"killed at the memory limit, even after burning CPU (the kernel's reclaim)",
         with(signaled(SIGKILL, 2.0), killedAtMemory), false, limits, false, NextStep::Verdict,
         Verdict::MemoryLimit, "killed by the kernel at the memory limit"},
        {"stopped at the CPU limit after reaching the memory limit",
         with(stopped(Termination::CpuLimit, 1.5), reachedMemory), false, limits, false,
         NextStep::Verdict, Verdict::MemoryLimit, "failed at the memory limit"},
        {"a helper process killed at the memory limit while the main one answered",
         with(exited(0), killedAtMemory), false, limits, false, NextStep::Verdict,
         Verdict::MemoryLimit, "killed by the kernel at the memory limit"},
        {"a failure after reaching the memory limit", with(signaled(SIGABRT), reachedMemory), false,
         limits, false, NextStep::Verdict, Verdict::MemoryLimit, "killed by signal 6 (Aborted)"},
        {"an answer that once reached the memory limit is still checked",
         with(exited(0), reachedMemory), false, limits, false, NextStep::CheckOutput,
         Verdict::Accepted, ""},
        {"a refused process",
         with(exited(0), [](ProcessResult& p) { p.processLimitReached = true; }), false, limits,
         false, NextStep::Verdict, Verdict::RuntimeError,
         "tried to start a process or thread, which the package does not permit "
         "(limits.processes: 1)"},
        {"a full space", exited(0), true, limits, false, NextStep::Verdict, Verdict::RuntimeError,
         "output limit exceeded"},
        {"without control groups a failure may be memory: probed", signaled(SIGSEGV), false,
         noGroups, false, NextStep::ProbeMemory, Verdict::RuntimeError,
         "killed by signal 11 (Segmentation fault)"},
    };
    for (const auto& row : rows) {
        judging::Decision decision =
            judging::decideRun(row.process, row.outputLimit, row.limits, row.repeated);
        // EXPECT rather than ASSERT lets the remaining checks and rows run after a mismatch, and
        // the row's name tells which case failed.
        EXPECT_EQ(decision.next, row.next) << row.name;
        EXPECT_EQ(decision.verdict, row.verdict) << row.name;
        EXPECT_EQ(decision.message, row.message) << row.name;
    }
}

}  // namespace
