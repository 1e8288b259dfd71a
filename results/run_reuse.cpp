// Keys and reuse of a package run's results.
#include "results/run_reuse.h"

#include "isolation/run_parts.h"

namespace results {

std::string runnerVersion() {
    // The sandbox's first process is a program of its own, rebuilt without the runner.
    FileDigests digests;
    // The kernel resolves /proc/self/exe to the executable of the calling process, so no install
    // path has to be known here. The two digests are joined and digested again, which leaves one
    // short string that changes when either program does.
    return digestOf(digests.of("/proc/self/exe") + " " + digests.of(HAUL_SANDBOX_INIT));
}

// A store that is not usable is turned into null here, so the methods below test store_ alone. The
// store is borrowed, not owned, and has to outlive this object.
RunReuse::RunReuse(ResultStore* store, bool fresh, std::string runnerVersion,
                   isolation::Accounting accounting)
    : store_(store && store->usable() ? store : nullptr),
      fresh_(fresh),
      runnerVersion_(std::move(runnerVersion)),
      accounting_(accounting) {}

// The kind keeps the keys of solution runs apart from those of jury runs, and the accounting keeps
// a result measured in one way from answering for a run measured in another.
KeyBuilder RunReuse::common(const std::string& kind) const {
    KeyBuilder key(kind);
    key.add("runner", runnerVersion_);
    key.add("accounting", static_cast<long long>(accounting_));
    return key;
}

std::string RunReuse::solutionRunKey(const std::string& program, const package::TestCase& test,
                                     const judging::JudgeSettings& settings) {
    KeyBuilder key = common("solution run");
    key.addFile("program", program, digests_);
    // Only a Python program depends on the interpreter, so replacing the interpreter leaves the
    // keys of built executables as they were.
    if (isolation::endsWith(program, ".py"))
        key.addFile("interpreter", isolation::python, digests_);
    key.addFile("input", test.inputPath, digests_);
    key.addFile("answer", test.answerPath, digests_);
    key.addFile("checker", settings.checkerPath, digests_);
    key.add("time limit", settings.timeLimitSeconds);
    key.add("stop factor", settings.stopFactor);
    key.add("wall limit", settings.wallLimitSeconds);
    key.add("memory", static_cast<long long>(settings.memoryLimitBytes));
    key.add("output", static_cast<long long>(settings.outputLimitBytes));
    key.add("processes", static_cast<long long>(settings.processes));
    return key.key();
}

std::string RunReuse::juryRunKey(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<isolation::Binding>& files,
                                 const std::string& standardInputPath) {
    KeyBuilder key = common("jury run");
    key.addFile("program", program, digests_);
    for (const std::string& argument : arguments) key.add("argument", argument);
    for (const isolation::Binding& file : files) {
        key.add("file at", file.target);
        key.addFile("file", file.source, digests_);
    }
    // An empty path means no standard input, and is keyed by a word because there is no file to
    // digest.
    if (standardInputPath.empty()) {
        key.add("standard input", "none");
    } else {
        key.addFile("standard input", standardInputPath, digests_);
    }
    return key.key();
}

std::optional<judging::RunRecord> RunReuse::findRun(const std::string& key) {
    // Only lookups heed fresh_; keepRun does not test it, so a fresh run still stores its results.
    if (!store_ || fresh_) return std::nullopt;
    return store_->findRun(key);
}

void RunReuse::keepRun(const std::string& key, const judging::RunRecord& run) {
    if (!store_ || run.interrupted || run.verdict == package::Verdict::CheckerFailure) return;
    // Stopped at real time (its time is then the real time, above its CPU time): a busy machine
    // may have decided it, so it is judged again rather than remembered.
    if (run.stoppedAtLimit && run.timeSeconds > run.cpuSeconds) return;
    // A run stopped with 2.0 s of time and 2.0 s of CPU time gets here; one stopped with 10.0 s
    // against 0.4 s does not.
    store_->keepRun(key, run);
}

std::optional<JuryOutcome> RunReuse::findJuryRun(const std::string& key) {
    // Counted before the store is asked, so runs without a store or in a fresh run count too.
    ++juryRuns_;
    if (!store_ || fresh_) return std::nullopt;
    std::optional<JuryOutcome> outcome = store_->findJuryRun(key);
    if (outcome) ++reusedJuryRuns_;
    return outcome;
}

void RunReuse::keepJuryRun(const std::string& key, const JuryOutcome& outcome) {
    if (store_) store_->keepJuryRun(key, outcome);
}

}  // namespace results
