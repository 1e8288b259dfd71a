// cover_plan: the plan lines that reach the coverage cells a test set leaves unreached.
//
// Usage:  cover_plan < LOADS        (LOADS: the tests' "n B T", e.g. cat build/release/testset/*.in)
// Output: one line "gen fixed N B T" per load to add, cheapest first, on standard output; one
//         line per required cell that no candidate load reaches on standard error.
// Exit:   0 every reachable cell is covered; 1 some required cell is unreachable; 2 the input
//         is not whole "n B T" triples.
#include <cstdio>
#include <iostream>
#include <vector>

#include "generator/cover_search.h"

namespace {
enum ExitCode : int { covered = 0, cellsUnreachable = 1, badInput = 2 };
}

int main() {
    std::vector<load_rules::Load> existing;
    load_rules::Load load;
    while (std::cin >> load.n >> load.b >> load.t) existing.push_back(load);
    if (!std::cin.eof()) {
        std::fprintf(stderr, "cover_plan: standard input is not whole \"n B T\" triples\n");
        return badInput;
    }
    const haul_generator::Cover cover =
        haul_generator::cheapestCover(existing, haul_generator::candidatePool());
    for (const load_rules::Load& added : cover.added)
        std::printf("gen fixed %lld %lld %lld\n", added.n, added.b, added.t);
    for (const std::string& cell : cover.unreachable)
        std::fprintf(stderr, "cover_plan: no candidate load reaches %s\n", cell.c_str());
    return cover.unreachable.empty() ? covered : cellsUnreachable;
}
