// The greedy cover of the coverage cells. Each candidate's cells are computed once and kept as
// numbers; a pick then only counts the cells each candidate would add.
#include "generator/cover_search.h"

#include <map>
#include <set>

#include "task/coverage.h"
#include "task/limits.h"

namespace haul_generator {

using load_rules::Load;

LoadCost costOf(const Load& load) {
    return load.n <= load_rules::largestSmallLoad ? LoadCost::Small : LoadCost::Large;
}

namespace {

// Price pairs of every regime and boundary at small and at middling prices, the extreme values
// of each regime, and T of one, two and three digits with B of one to four.
std::vector<std::pair<long long, long long>> pricePairs() {
    std::set<std::pair<long long, long long>> pairs;
    auto add = [&](long long b, long long t) {
        if (t >= task::minSmallPrice && t < b && b <= task::maxLargePrice) pairs.insert({b, t});
    };
    const long long smallPrices[] = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  20,
                                     37, 50, 76, 77, 79, 80, 83, 99, 100, 150, 300, 499, 500,
                                     700, 998, 999};
    for (long long t : smallPrices) {
        for (long long b : {t + 1, 2 * t - 1, 2 * t, 2 * t + 1, 3 * t, 5 * t, 7 * t, 11 * t,
                            12 * t - 1, 12 * t, 12 * t + 1, (25 * t) / 2, (25 * t + 1) / 2 + 1,
                            13 * t, 13 * t + 1, 20 * t})
            add(b, t);
        for (long long b : {10LL, 99LL, 100LL, 999LL, 1000LL}) add(b, t);
    }
    std::vector<std::pair<long long, long long>> ordered(pairs.begin(), pairs.end());
    return ordered;
}

}  // namespace

std::vector<Load> candidatePool() {
    std::set<long long> loads;
    for (long long n = task::minLoad; n <= 1000; ++n) loads.insert(n);
    for (long long n : coverage::loadsNextToBounds()) loads.insert(n);
    for (long long n = task::maxLoad - 50; n <= task::maxLoad; ++n) loads.insert(n);
    std::vector<Load> pool;
    const auto pairs = pricePairs();
    for (long long n : loads) {
        for (const auto& [b, t] : pairs) pool.push_back({n, b, t});
    }
    return pool;
}

Cover cheapestCover(const std::vector<Load>& existing, const std::vector<Load>& pool) {
    std::map<std::string, int> ids;
    for (const std::string& cell : load_rules::requiredCoverage()) ids.emplace(cell, ids.size());
    auto cellsOf = [&](const Load& load) {
        std::vector<int> cells;
        for (const std::string& cell : load_rules::coverageOf(load)) {
            auto found = ids.find(cell);
            if (found != ids.end()) cells.push_back(found->second);
        }
        return cells;
    };
    std::vector<std::vector<int>> candidateCells;
    candidateCells.reserve(pool.size());
    std::vector<bool> reachable(ids.size(), false);
    std::vector<bool> reachableSmall(ids.size(), false);
    for (const Load& load : pool) {
        candidateCells.push_back(cellsOf(load));
        for (int cell : candidateCells.back()) {
            reachable[cell] = true;
            if (costOf(load) == LoadCost::Small) reachableSmall[cell] = true;
        }
    }
    // A cell that the given loads reach only with large ones still wants a small load when the
    // pool has one: the large test may go, and the cell must not go with it unseen.
    std::vector<bool> reached(ids.size(), false);
    for (const Load& load : existing) {
        for (int cell : cellsOf(load)) {
            if (costOf(load) == LoadCost::Small || !reachableSmall[cell]) reached[cell] = true;
        }
    }

    // Among equally cheap candidates, the price pair picked least often so far: the tests of
    // one regime then differ in B / T, not only in n.
    std::map<std::pair<long long, long long>, int> pairUses;
    auto usesOf = [&](const Load& load) {
        auto found = pairUses.find({load.b, load.t});
        return found == pairUses.end() ? 0 : found->second;
    };
    Cover cover;
    std::vector<bool> taken(pool.size(), false);
    for (;;) {
        long long best = -1;
        int bestGain = 0;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (taken[i]) continue;
            int gain = 0;
            for (int cell : candidateCells[i]) gain += reached[cell] ? 0 : 1;
            if (gain == 0) continue;
            if (best >= 0) {
                const Load& b = pool[best];
                const Load& c = pool[i];
                if (costOf(c) != costOf(b)) {
                    if (costOf(c) > costOf(b)) continue;
                } else if (gain != bestGain) {
                    if (gain < bestGain) continue;
                } else if (c.n != b.n) {
                    if (c.n > b.n) continue;
                } else if (usesOf(c) >= usesOf(b)) {
                    continue;
                }
            }
            best = static_cast<long long>(i);
            bestGain = gain;
        }
        if (best < 0) break;
        taken[best] = true;
        cover.added.push_back(pool[best]);
        ++pairUses[{pool[best].b, pool[best].t}];
        for (int cell : candidateCells[best]) reached[cell] = true;
    }
    for (const auto& [cell, id] : ids) {
        if (!reached[id] && !reachable[id]) cover.unreachable.push_back(cell);
    }
    return cover;
}

}  // namespace haul_generator
