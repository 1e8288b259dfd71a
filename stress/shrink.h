// Shrinking a failing input toward small prices and small loads, every candidate valid and
// within the test set's rules on loads, until no candidate keeps the failure.
#pragma once

#include <functional>

#include "stress/stress_input.h"

namespace stress {

// Whether an input still shows the failure; called from up to `jobs` threads at once.
using FailurePredicate = std::function<bool(const StressInput&)>;

struct ShrinkResult {
    StressInput input;
    int steps = 0;                  // candidates that replaced the input
    std::vector<StressInput> path;  // those candidates, in the order they replaced it
    int attempts = 0;               // candidates tried
    bool interrupted = false;
};

// Each round first searches T at about the same ratio B / T, then B at that T, for the least
// value that still fails (a few points of the range at a time, as a wrapped product fails for
// every T above some bound), then tries the candidates of one step, best first: loads (every
// one up to 100 for small loads, then loads of the same remainder modulo 100, a few nearer ones,
// and for large loads the large ones nearest the band; never a load between 10000 and 90000,
// and out of the band first when the input is in it); then price pairs below (B, T) with the
// same n (every pair with B <= 12 at small loads, pairs of about the same ratio B / T with T
// small or a fraction of the input's, and a step down of B or T). Each step takes the first
// candidate in this order that still fails; rounds repeat until nothing changes.
std::vector<StressInput> smallerLoads(const StressInput& input);
std::vector<StressInput> smallerPrices(const StressInput& input);

// `stopRequested` is asked between batches; when it answers true the shrinking ends there.
ShrinkResult shrink(const StressInput& failing, const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested = {});

}  // namespace stress
