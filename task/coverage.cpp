// The coverage cells drawn from the task's shape. A cell is a phrase; a load reaches it when
// the load's values say so, computed here from the values alone (the answers by brute force,
// as in load_rules.cpp).
#include "task/coverage.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "task/limits.h"

namespace coverage {

namespace {

using load_rules::Load;

// The regimes in which the cheapest pair takes a different form, by how B compares with the
// multiples of T that decide it: up to 2T one more large carrier beats the 2 small ones that
// 5 to 8 units need; below 12T it beats the 12 small ones that 50 units need; up to 12.5T it
// is no dearer per unit; up to 13T it still beats the 13 small ones that 49 units need.
struct Regime {
    const char* name;
    bool (*holds)(long long b, long long t);
};
const Regime regimes[] = {
    {"B <= 2T", [](long long b, long long t) { return b <= 2 * t; }},
    {"2T < B < 12T", [](long long b, long long t) { return 2 * t < b && b < 12 * t; }},
    {"12T <= B <= 12.5T", [](long long b, long long t) { return 12 * t <= b && 2 * b <= 25 * t; }},
    {"12.5T < B <= 13T", [](long long b, long long t) { return 25 * t < 2 * b && b <= 13 * t; }},
    {"B > 13T", [](long long b, long long t) { return b > 13 * t; }},
};
constexpr int regimeCount = sizeof regimes / sizeof regimes[0];

// The boundaries between the regimes, where equal prices tie pairs of different form.
const Regime boundaries[] = {
    {"B = 2T", [](long long b, long long t) { return b == 2 * t; }},
    {"B = 12T", [](long long b, long long t) { return b == 12 * t; }},
    {"4B = 50T", [](long long b, long long t) { return 2 * b == 25 * t; }},
    {"B = 13T", [](long long b, long long t) { return b == 13 * t; }},
};

int regimeOf(const Load& load) {
    for (int i = 0; i < regimeCount; ++i) {
        if (regimes[i].holds(load.b, load.t)) return i;
    }
    return -1;
}

// Sizes of load: none, one, or several large carriers filled, and the loads whose search over
// both counts runs out of time.
struct Band {
    const char* name;
    bool (*holds)(long long n);
};
const Band bands[] = {
    {"n < 50", [](long long n) { return n < 50; }},
    {"50 <= n < 100", [](long long n) { return n >= 50 && n < 100; }},
    {"100 <= n < 1000", [](long long n) { return n >= 100 && n < 1000; }},
    {"n >= 90000", [](long long n) { return n >= load_rules::smallestLargeLoad; }},
};

// Each regime is asked at every n mod 4 in the small bands only: at large loads each regime is
// reached at n = 100000 (its extremes below), and a large load costs the two searches over both
// counts the whole time limit.
std::vector<Band> smallBands() { return {bands[0], bands[1], bands[2]}; }

constexpr long long remaindersOfFifty = 50;
std::string remainderName(const Regime& regime, long long remainder) {
    return std::string(regime.name) + ": 50 <= n <= 10000 with n mod 50 = " +
           std::to_string(remainder);
}
std::string bandName(const Regime& regime, const Band& band, long long fourRemainder) {
    return std::string(regime.name) + ": " + band.name + " with n mod 4 = " +
           std::to_string(fourRemainder);
}
std::string boundaryName(const Regime& boundary, const Band& band) {
    return std::string(boundary.name) + ": " + band.name;
}
bool remainderLoad(const Load& load) {
    return load.n >= 50 && load.n <= load_rules::largestSmallLoad;
}

// The least and the greatest value of each input within a regime, found over every valid pair.
struct Extremes {
    long long leastB = task::maxLargePrice, greatestB = task::minLargePrice;
    long long leastT = task::maxLargePrice, greatestT = task::minSmallPrice;
};
const std::vector<Extremes>& extremesOfRegimes() {
    static const std::vector<Extremes> extremes = [] {
        std::vector<Extremes> found(regimeCount);
        for (long long b = task::minLargePrice; b <= task::maxLargePrice; ++b) {
            for (long long t = task::minSmallPrice; t < b; ++t) {
                const int regime = regimeOf({1, b, t});
                Extremes& e = found[regime];
                e.leastB = std::min(e.leastB, b);
                e.greatestB = std::max(e.greatestB, b);
                e.leastT = std::min(e.leastT, t);
                e.greatestT = std::max(e.greatestT, t);
            }
        }
        return found;
    }();
    return extremes;
}
enum ExtremeKind { LeastN, GreatestN, LeastB, GreatestB, LeastT, GreatestT, extremeKindCount };
std::string extremeName(int regime, ExtremeKind kind) {
    const Extremes& e = extremesOfRegimes()[regime];
    const std::string prefix = std::string(regimes[regime].name) + ": ";
    switch (kind) {
        case LeastN: return prefix + "n = " + std::to_string(task::minLoad) + ", the least n";
        case GreatestN: return prefix + "n = " + std::to_string(task::maxLoad) + ", the greatest n";
        case LeastB: return prefix + "B = " + std::to_string(e.leastB) + ", the least B there";
        case GreatestB:
            return prefix + "B = " + std::to_string(e.greatestB) + ", the greatest B there";
        case LeastT: return prefix + "T = " + std::to_string(e.leastT) + ", the least T there";
        default: return prefix + "T = " + std::to_string(e.greatestT) + ", the greatest T there";
    }
}
bool reachesExtreme(const Load& load, int regime, ExtremeKind kind) {
    const Extremes& e = extremesOfRegimes()[regime];
    switch (kind) {
        case LeastN: return load.n == task::minLoad;
        case GreatestN: return load.n == task::maxLoad;
        case LeastB: return load.b == e.leastB;
        case GreatestB: return load.b == e.greatestB;
        case LeastT: return load.t == e.leastT;
        default: return load.t == e.greatestT;
    }
}

// A table that stops short is caught at its bound whatever the prices, so each such load is
// asked for twice, on each side of the per-unit comparison: one test alone is caught by luck.
const char* const unitSides[] = {"4B <= 50T", "4B > 50T"};
int unitSideOf(const Load& load) { return 4 * load.b <= 50 * load.t ? 0 : 1; }
std::string boundLoadName(long long n, int unitSide) {
    return "n = " + std::to_string(n) + " with " + unitSides[unitSide] +
           ", at or next to a bound of a table";
}

int decimalDigits(long long value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}
// "1 2 1" is the shortest line, "100000 1000 999" the longest.
constexpr int shortestLine = 5;
constexpr int longestLine = 15;
// A cut last digit leaves a T of its own only when T has two digits at least.
constexpr int shortestLineWithTwoDigitT = 7;
std::string lineName(int length) {
    return "a line of " + std::to_string(length) + " characters before CR LF";
}
// Twice too, with B <= 2T and with B > 2T (the longest lines, n = 100000 and B = 1000 with a T
// of three digits, have both).
const char* const cutSides[] = {"B <= 2T", "B > 2T"};
int cutSideOf(const Load& load) { return load.b <= 2 * load.t ? 0 : 1; }
std::string cutLineName(int length, int cutSide) {
    return lineName(length) + " whose last digit cut changes the cheapest pair, " +
           cutSides[cutSide];
}

// A special case at a multiple of 50 or just below shows at that remainder; these two are
// asked for again with more than one large carrier filled.
const long long edgeRemainders[] = {0, 49};
std::string edgeRemainderName(const Regime& regime, long long remainder) {
    return std::string(regime.name) + ": 100 <= n <= 10000 with n mod 50 = " +
           std::to_string(remainder);
}

// Every cheapest pair (large, small): each cheapest large count with the fewest small
// carriers that cover the rest.
std::set<std::pair<long long, long long>> cheapestPairs(const Load& load) {
    std::set<std::pair<long long, long long>> pairs;
    for (long long large : load_rules::cheapestLargeCounts(load)) {
        const long long rest = std::max(0LL, load.n - 50 * large);
        pairs.insert({large, (rest + 3) / 4});
    }
    return pairs;
}

std::vector<std::string> buildRequiredCells() {
    std::vector<std::string> cells;
    for (const Regime& regime : regimes) {
        for (long long remainder = 0; remainder < remaindersOfFifty; ++remainder)
            cells.push_back(remainderName(regime, remainder));
        for (long long remainder : edgeRemainders)
            cells.push_back(edgeRemainderName(regime, remainder));
    }
    for (const Regime& regime : regimes) {
        for (const Band& band : smallBands()) {
            for (long long k = 0; k < 4; ++k) cells.push_back(bandName(regime, band, k));
        }
    }
    for (const Regime& boundary : boundaries) {
        for (const Band& band : bands) cells.push_back(boundaryName(boundary, band));
    }
    for (int regime = 0; regime < regimeCount; ++regime) {
        for (int kind = 0; kind < extremeKindCount; ++kind)
            cells.push_back(extremeName(regime, static_cast<ExtremeKind>(kind)));
    }
    for (long long n : loadsNextToBounds()) {
        for (int side = 0; side < 2; ++side) cells.push_back(boundLoadName(n, side));
    }
    for (int length = shortestLine; length <= longestLine; ++length) {
        cells.push_back(lineName(length));
        if (length < shortestLineWithTwoDigitT) continue;
        for (int side = 0; side < 2; ++side) cells.push_back(cutLineName(length, side));
    }
    return cells;
}

}  // namespace

const std::vector<long long>& loadsNextToBounds() {
    static const std::vector<long long> loads = [] {
        std::set<long long> bounds;
        for (long long power = 1; power <= task::maxLoad; power *= 10) {
            bounds.insert(power);
            bounds.insert(2 * power);
        }
        for (long long power = 1; power <= task::maxLoad; power *= 2) bounds.insert(power);
        std::set<long long> found;
        for (long long bound : bounds) {
            for (long long n : {bound - 1, bound, bound + 1}) {
                const Load load{n, task::minLargePrice, task::minSmallPrice};
                if (n >= task::minLoad && n <= task::maxLoad && !load_rules::inMachineDependentBand(load))
                    found.insert(n);
            }
        }
        return std::vector<long long>(found.begin(), found.end());
    }();
    return loads;
}

int lineLength(const Load& load) {
    return decimalDigits(load.n) + 1 + decimalDigits(load.b) + 1 + decimalDigits(load.t);
}

bool cutLastDigitChangesTheAnswer(const Load& load) {
    const Load cut{load.n, load.b, load.t / 10};
    if (cut.t < task::minSmallPrice) return false;
    const auto real = cheapestPairs(load);
    for (const auto& pair : cheapestPairs(cut)) {
        if (real.count(pair) > 0) return false;
    }
    return true;
}

const std::vector<std::string>& requiredCells() {
    static const std::vector<std::string> cells = buildRequiredCells();
    return cells;
}

std::vector<std::string> cellsOf(const Load& load) {
    std::vector<std::string> cells;
    const int regime = regimeOf(load);
    if (regime < 0 || load.n < task::minLoad || load_rules::inMachineDependentBand(load)) return cells;
    if (remainderLoad(load)) {
        cells.push_back(remainderName(regimes[regime], load.n % 50));
        const long long* end = std::end(edgeRemainders);
        if (load.n >= 100 && std::find(std::begin(edgeRemainders), end, load.n % 50) != end)
            cells.push_back(edgeRemainderName(regimes[regime], load.n % 50));
    }
    for (const Band& band : smallBands()) {
        if (band.holds(load.n)) cells.push_back(bandName(regimes[regime], band, load.n % 4));
    }
    for (const Regime& boundary : boundaries) {
        if (!boundary.holds(load.b, load.t)) continue;
        for (const Band& band : bands) {
            if (band.holds(load.n)) cells.push_back(boundaryName(boundary, band));
        }
    }
    for (int kind = 0; kind < extremeKindCount; ++kind) {
        if (reachesExtreme(load, regime, static_cast<ExtremeKind>(kind)))
            cells.push_back(extremeName(regime, static_cast<ExtremeKind>(kind)));
    }
    const std::vector<long long>& boundLoads = loadsNextToBounds();
    if (std::binary_search(boundLoads.begin(), boundLoads.end(), load.n))
        cells.push_back(boundLoadName(load.n, unitSideOf(load)));
    const int length = lineLength(load);
    cells.push_back(lineName(length));
    if (length >= shortestLineWithTwoDigitT && cutLastDigitChangesTheAnswer(load))
        cells.push_back(cutLineName(length, cutSideOf(load)));
    return cells;
}

}  // namespace coverage
