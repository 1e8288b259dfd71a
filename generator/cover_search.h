// The search that picks the tests reaching the coverage cells: from a pool of candidate loads it
// adds, one at a time, the cheapest load that reaches a cell the loads so far leave unreached.
// Cheapest means first a load whose search over both counts ends in time (n <= 10000), then the
// load that reaches most unreached cells, then the smallest n, then the price pair picked least
// often so far, then the earlier in the pool.
#pragma once

#include <string>
#include <vector>

#include "task/load_rules.h"

namespace haul_generator {

enum class LoadCost { Small, Large };  // Large: the two exhaustive searches run to the time limit
LoadCost costOf(const load_rules::Load& load);

// The candidate loads: every load up to 1000 and every load next to a bound a table may stop
// at, each with price pairs of every regime, boundary, extreme value and line length; and a few
// of the largest loads with the same pairs. Fixed, so the search gives the same tests each run.
std::vector<load_rules::Load> candidatePool();

struct Cover {
    std::vector<load_rules::Load> added;    // in the order picked
    std::vector<std::string> unreachable;   // required cells no load of the pool reaches
};

// The loads to add to `existing` so that every required cell some pool load reaches is reached,
// by a small load wherever a small load of the pool reaches it.
Cover cheapestCover(const std::vector<load_rules::Load>& existing,
                    const std::vector<load_rules::Load>& pool);

}  // namespace haul_generator
