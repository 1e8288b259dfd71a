// Shrinking a failing input: smaller loads first, then smaller prices, every candidate valid,
// until no candidate keeps the failure.
#pragma once

#include <functional>

#include "stress/stress_input.h"

namespace stress {

// Whether an input still shows the failure; called from up to `jobs` threads at once.
using FailurePredicate = std::function<bool(const StressInput&)>;

struct ShrinkResult {
    StressInput input;
    int steps = 0;       // candidates that replaced the input
    std::vector<StressInput> path;  // those candidates, in the order they replaced it
    int attempts = 0;    // candidates tried
    bool interrupted = false;
};

// Candidates of one step, best first: loads below n (every one up to 100, then loads of the
// same remainder modulo 100 and a few nearer ones); then price pairs below (B, T) with the
// same n (every pair with B <= 12, pairs of about the same ratio B / T, and a step down of B
// or T). Each step takes the first candidate in this order that still fails; loads are shrunk
// until none fails, then prices, and again until neither changes.
std::vector<StressInput> smallerLoads(const StressInput& input);
std::vector<StressInput> smallerPrices(const StressInput& input);

// `stopRequested` is asked between batches; when it answers true the shrinking ends there.
ShrinkResult shrink(const StressInput& failing, const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested = {});

}  // namespace stress
