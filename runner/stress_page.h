// The page of a stress run (`runner stress --html FILE`): one self-contained HTML file, as the
// report page is, with the run's settings and rate, a plot of runs per second over the search,
// and for each solution either the runs that did not break it or its breaking input, the
// verdict and message, and every step of the shrinking down to the plan line.
#pragma once

#include <string>
#include <vector>

#include "stress/stress_run.h"

namespace runner {

// The inputs done by a moment of the search.
struct StressRateSample {
    double seconds = 0;
    unsigned long long runs = 0;
};

struct StressPageFacts {
    bool isolated = true;
    std::vector<StressRateSample> rate;  // in time order
};

std::string formatStressPage(const stress::StressReport& report,
                             const stress::StressSettings& settings, const StressPageFacts& facts);

// The page written whole at `path`; empty, or the one line that says it cannot be written.
std::string writeStressPage(const std::string& path, const stress::StressReport& report,
                            const stress::StressSettings& settings, const StressPageFacts& facts);

}  // namespace runner
