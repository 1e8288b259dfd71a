// The result store: judged results kept by their key (result_key.h) in a directory of the build,
// so that a rerun judges only what changed.
//
// Each entry is a file of its own, written to a temporary name and renamed, so a reader sees a
// whole entry or none, and two runners on one store never see each other's half-written files.
// An entry starts with the store's format line and the digest of its body; one that does not
// (cut short, altered, of another format) is never trusted: it is ignored, removed and its run
// judged again. A store whose format file names another format is emptied and made anew. Each of
// these is one note. The store is bounded: once past its size, the entries used longest ago go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "judging/judging.h"

namespace results {

// The first line of the store's format file and of every entry: a change of the entries' layout
// changes it, and every older entry is then ignored.
inline constexpr const char* formatLine = "haul result store 1";

constexpr std::uint64_t defaultSizeBound = std::uint64_t{64} << 20;

// What a jury program (validator, checker) did on a self-test or a test, when it finished.
struct JuryOutcome {
    int exitCode = 0;
    std::string output;
};

class ResultStore {
  public:
    // Opens the store at `directory`, making it when missing. A store that cannot be made or
    // read is not used: every lookup misses, nothing is kept, and notes() says why.
    explicit ResultStore(std::string directory, std::uint64_t sizeBound = defaultSizeBound);

    bool usable() const { return usable_; }

    // The run kept under `key` by an earlier run, marked reused; nothing when none is, or the
    // entry is damaged.
    std::optional<judging::RunRecord> findRun(const std::string& key);
    void keepRun(const std::string& key, const judging::RunRecord& run);
    std::optional<JuryOutcome> findJuryRun(const std::string& key);
    void keepJuryRun(const std::string& key, const JuryOutcome& outcome);

    // Drops the entries used longest ago until the store is within its bound. Another runner
    // pruning at the same time is left to it.
    void prune();

    // One line for each thing about the store that a report should say: another version,
    // damaged entries, unusable.
    std::vector<std::string> notes() const;

  private:
    std::optional<std::string> findBody(const std::string& key);
    void keepBody(const std::string& key, const std::string& body);
    void countDamaged();

    std::string directory_;
    std::string entries_;
    std::uint64_t sizeBound_;
    bool usable_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
    std::size_t damaged_ = 0;
    // What this run kept itself is not taken back by it: two equal runs of one package run are
    // both judged, so what a run reuses never depends on which of its threads came first.
    std::set<std::string> keptHere_;
};

}  // namespace results
