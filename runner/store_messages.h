// The reports' texts about the result store: what a run took from it, in the text report and on
// the page.
#pragma once

#include <cstddef>
#include <string>

namespace runner::messages {

// "reused from the result store: 3150 of 3280 runs, 555 of 555 jury runs (--fresh judges every
// run)"
inline std::string reusedSummary(std::size_t runs, std::size_t allRuns, std::size_t juryRuns,
                                 std::size_t allJuryRuns) {
    return "reused from the result store: " + std::to_string(runs) + " of " +
           std::to_string(allRuns) + " runs, " + std::to_string(juryRuns) + " of " +
           std::to_string(allJuryRuns) + " jury runs (--fresh judges every run)";
}

// The page's fact, and what a reused run's cell adds to its title.
inline std::string pageReused() { return "Reused"; }
inline std::string pageReusedKey() { return "slanted: reused from an earlier run"; }
inline std::string pageReusedRun() {
    return "reused from an earlier run (--fresh judges it again)";
}

}  // namespace runner::messages
