// What a package run asks of the result store: the key of each run made of what decides it, the
// lookups and keeps, and how many runs were taken from the store.
//
// A solution's run is decided by its program's bytes (the built executable, or the Python source
// and the interpreter), the test's input and answer bytes, the checker's bytes, the limits, how
// the runs are isolated and accounted, and the runner itself: the digest of the runner's own
// executable and of the sandbox's first process, so any rebuild of them (the judging, the
// sandbox) makes every earlier result unknown rather than trusted. A jury program's run is decided
// by its bytes, its arguments, the bytes of the files it sees and of its standard input, and the
// same sandbox and runner.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isolation/process.h"
#include "judging/judging.h"
#include "results/result_key.h"
#include "results/result_store.h"

namespace results {

// The digest of the running program's own executable and of the sandbox's first process.
std::string runnerVersion();

class RunReuse {
  public:
    // `store` may be null (no store: everything is judged and nothing kept). `fresh`: nothing is
    // taken from the store, but every result is kept in it for the next run.
    RunReuse(ResultStore* store, bool fresh, std::string runnerVersion,
             isolation::Accounting accounting);

    std::string solutionRunKey(const std::string& program, const package::TestCase& test,
                               const judging::JudgeSettings& settings);
    std::string juryRunKey(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<isolation::Binding>& files,
                           const std::string& standardInputPath);

    std::optional<judging::RunRecord> findRun(const std::string& key);
    // Keeps a finished run; an interrupted run, one whose checker failed (the jury's fault, to be
    // seen again until it is mended) and one stopped at the wall-clock limit (which the machine's
    // load may have decided) are not kept.
    void keepRun(const std::string& key, const judging::RunRecord& run);

    // Every jury run is counted here, reused or not.
    std::optional<JuryOutcome> findJuryRun(const std::string& key);
    void keepJuryRun(const std::string& key, const JuryOutcome& outcome);

    std::size_t juryRuns() const { return juryRuns_; }
    std::size_t reusedJuryRuns() const { return reusedJuryRuns_; }

  private:
    KeyBuilder common(const std::string& kind) const;

    ResultStore* store_;
    bool fresh_;
    std::string runnerVersion_;
    isolation::Accounting accounting_;
    FileDigests digests_;
    std::atomic<std::size_t> juryRuns_{0};
    std::atomic<std::size_t> reusedJuryRuns_{0};
};

}  // namespace results
