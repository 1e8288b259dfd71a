// Shrinking a failing input through the smaller candidates its task offers (task/task_rules.h),
// every candidate valid, until no candidate keeps the failure.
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

// Each round makes the searches straight down of `inputs`, then takes the candidates of each
// of its steps, best first: each step takes the first candidate in this order that still
// fails. Rounds repeat until nothing changes. `stopRequested` is asked between batches; when
// it answers true the shrinking ends there, with the best input reached.
ShrinkResult shrink(const StressInputs& inputs, const StressInput& failing,
                    const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested = {});

}  // namespace stress
