// The test set's rules about its loads. Every structure is found by brute force: each large
// count is priced with the fewest small carriers that cover the rest, so no formula of the
// solutions' own is trusted here.
#include "task/load_rules.h"

#include <algorithm>
#include <set>

#include "task/messages.h"

namespace load_rules {

namespace {

// Where B / T lies against the ratios that decide the cheapest pair: 12 (one large carrier
// against the 12 small ones it can replace), 12.5 (equal price per unit of capacity) and 13.
struct Family {
    const char* name;
    bool (*holds)(long long b, long long t);
    bool largeCheaper;  // large carriers at most as dear per unit: the remainder of n / 50 matters
};

const Family families[] = {
    {"B < 12T", [](long long b, long long t) { return b < 12 * t; }, true},
    {"B = 12T", [](long long b, long long t) { return b == 12 * t; }, true},
    {"12T < B < 12.5T", [](long long b, long long t) { return 12 * t < b && 2 * b < 25 * t; },
     true},
    {"4B = 50T", [](long long b, long long t) { return 2 * b == 25 * t; }, true},
    {"12.5T < B < 13T", [](long long b, long long t) { return 25 * t < 2 * b && b < 13 * t; },
     false},
    {"B = 13T", [](long long b, long long t) { return b == 13 * t; }, false},
    {"B > 13T", [](long long b, long long t) { return b > 13 * t; }, false},
};
constexpr int familyCount = sizeof families / sizeof families[0];

enum Size { SmallLoad, LargeLoad };
const char* const sizeNames[] = {"n <= 10000", "n >= 90000"};

enum Structure {
    NoLarge,        // 0 large carriers
    OneLarge,       // 1, fewer than n / 50 rounded down
    BetweenLarge,   // more than 1, fewer than n / 50 rounded down
    FloorLarge,     // n / 50 rounded down, at least 1
    CeilLarge,      // n / 50 rounded up, above the rounded-down count
    UniquePair,     // one cheapest pair
    TiedPairs,      // several
    structureCount
};
const char* const structureNames[] = {
    "cheapest with no large carrier",
    "cheapest with one large carrier, fewer than n / 50 rounded down",
    "cheapest with more than one and fewer than n / 50 rounded down large carriers",
    "cheapest with n / 50 rounded down large carriers",
    "cheapest with n / 50 rounded up large carriers",
    "a unique cheapest pair",
    "tied cheapest pairs",
};

// The structures each family can reach at small and at large loads: every other one is
// impossible there (load_rules_test searches for a load of each cell, reached or not).
struct Reachable {
    std::set<Structure> small;
    std::set<Structure> large;
};
const Reachable reachable[familyCount] = {
    // B < 12T: a large carrier always beats the 12 or 13 small ones it replaces.
    {{NoLarge, FloorLarge, CeilLarge, UniquePair, TiedPairs},
     {FloorLarge, CeilLarge, UniquePair, TiedPairs}},
    // B = 12T: one large carrier fewer ties when it leaves 12 small carriers more.
    {{NoLarge, OneLarge, BetweenLarge, FloorLarge, CeilLarge, UniquePair, TiedPairs},
     {BetweenLarge, FloorLarge, CeilLarge, UniquePair, TiedPairs}},
    // 12T < B < 12.5T: one large carrier fewer can be strictly cheaper; no two counts tie.
    {{NoLarge, OneLarge, BetweenLarge, FloorLarge, CeilLarge, UniquePair},
     {BetweenLarge, FloorLarge, CeilLarge, UniquePair}},
    // 4B = 50T: two large carriers cost what 25 small ones cost, so counts of one parity tie.
    {{NoLarge, OneLarge, BetweenLarge, FloorLarge, CeilLarge, UniquePair, TiedPairs},
     {NoLarge, OneLarge, BetweenLarge, FloorLarge, CeilLarge, TiedPairs}},
    // 12.5T < B < 13T: small carriers are cheaper, but one large carrier can beat 13 of them;
    // no two counts tie.
    {{NoLarge, OneLarge, FloorLarge, CeilLarge, UniquePair},
     {NoLarge, OneLarge, UniquePair}},
    // B = 13T: one large carrier ties with the 13 small ones it replaces.
    {{NoLarge, OneLarge, FloorLarge, CeilLarge, UniquePair, TiedPairs},
     {NoLarge, OneLarge, UniquePair, TiedPairs}},
    // B > 13T: no large carrier ever pays.
    {{NoLarge, UniquePair}, {NoLarge, UniquePair}},
};

// Remainders of n that change the answer, among loads that fill at least one large carrier:
// every n mod 4 in every family (the small carriers of the whole load or of what one large
// carrier leaves), and where large carriers are cheaper per unit the n mod 50 that decide
// whether one large carrier fewer or more pays.
constexpr long long remainderLoad = 50;
const long long decidingRemaindersOfFifty[] = {0, 1, 2, 45, 46, 47, 49};

struct Bound {
    const char* name;
    bool (*holds)(const Load& load);
};
const Bound bounds[] = {
    {"n = 1", [](const Load& load) { return load.n == 1; }},
    {"n = 100000", [](const Load& load) { return load.n == 100000; }},
    {"B = 2", [](const Load& load) { return load.b == 2; }},
    {"B = 1000", [](const Load& load) { return load.b == 1000; }},
    {"T = 1", [](const Load& load) { return load.t == 1; }},
    {"T = B - 1 > 1", [](const Load& load) { return load.t == load.b - 1 && load.t > 1; }},
};

long long priceWithLargeCount(const Load& load, long long large) {
    const long long rest = std::max(0LL, load.n - 50 * large);
    return large * load.b + (rest + 3) / 4 * load.t;
}

const Family* familyOf(const Load& load) {
    for (const Family& family : families) {
        if (family.holds(load.b, load.t)) return &family;
    }
    return nullptr;
}

std::string cellName(Size size, const Family& family, Structure structure) {
    return std::string(sizeNames[size]) + ", " + family.name + ": " + structureNames[structure];
}

std::string fourRemainderName(const Family& family, long long remainder) {
    return std::string(family.name) + ": n >= 50 with n mod 4 = " + std::to_string(remainder);
}

std::string fiftyRemainderName(const Family& family, long long remainder) {
    return std::string(family.name) + ": n >= 50 with n mod 50 = " + std::to_string(remainder);
}

std::vector<std::string> buildRequiredCoverage() {
    std::vector<std::string> cells;
    for (const Bound& bound : bounds) cells.push_back(bound.name);
    for (Size size : {SmallLoad, LargeLoad}) {
        for (int f = 0; f < familyCount; ++f) {
            const std::set<Structure>& structures =
                size == SmallLoad ? reachable[f].small : reachable[f].large;
            for (Structure structure : structures) cells.push_back(cellName(size, families[f], structure));
        }
    }
    for (const Family& family : families) {
        for (long long remainder = 0; remainder < 4; ++remainder)
            cells.push_back(fourRemainderName(family, remainder));
    }
    for (const Family& family : families) {
        if (!family.largeCheaper) continue;
        for (long long remainder : decidingRemaindersOfFifty)
            cells.push_back(fiftyRemainderName(family, remainder));
    }
    return cells;
}

}  // namespace

long long leastPrice(const Load& load) {
    long long best = -1;
    for (long long large = 0; large <= (load.n + 49) / 50; ++large) {
        const long long price = priceWithLargeCount(load, large);
        if (best < 0 || price < best) best = price;
    }
    return best;
}

std::vector<long long> cheapestLargeCounts(const Load& load) {
    const long long least = leastPrice(load);
    std::vector<long long> counts;
    for (long long large = 0; large <= (load.n + 49) / 50; ++large) {
        if (priceWithLargeCount(load, large) == least) counts.push_back(large);
    }
    return counts;
}

bool inMachineDependentBand(const Load& load) {
    return load.n > largestSmallLoad && load.n < smallestLargeLoad;
}

const std::vector<std::string>& requiredCoverage() {
    static const std::vector<std::string> cells = buildRequiredCoverage();
    return cells;
}

std::vector<std::string> coverageOf(const Load& load) {
    std::vector<std::string> cells;
    for (const Bound& bound : bounds) {
        if (bound.holds(load)) cells.push_back(bound.name);
    }
    const Family* family = familyOf(load);
    if (family == nullptr || load.n < 1 || inMachineDependentBand(load)) return cells;

    const Size size = load.n <= largestSmallLoad ? SmallLoad : LargeLoad;
    const long long floorCount = load.n / 50;
    const long long ceilCount = (load.n + 49) / 50;
    const std::vector<long long> cheapest = cheapestLargeCounts(load);
    std::set<Structure> structures;
    for (long long large : cheapest) {
        if (large == 0) {
            structures.insert(NoLarge);
        } else if (large == ceilCount && ceilCount > floorCount) {
            structures.insert(CeilLarge);
        } else if (large == floorCount) {
            structures.insert(FloorLarge);
        } else if (large == 1) {
            structures.insert(OneLarge);
        } else {
            structures.insert(BetweenLarge);
        }
    }
    structures.insert(cheapest.size() == 1 ? UniquePair : TiedPairs);
    for (Structure structure : structures) cells.push_back(cellName(size, *family, structure));

    if (load.n >= remainderLoad) {
        cells.push_back(fourRemainderName(*family, load.n % 4));
        const long long remainder = load.n % 50;
        const long long* end = std::end(decidingRemaindersOfFifty);
        if (family->largeCheaper &&
            std::find(std::begin(decidingRemaindersOfFifty), end, remainder) != end) {
            cells.push_back(fiftyRemainderName(*family, remainder));
        }
    }
    return cells;
}

std::vector<std::string> ruleBreaks(const std::vector<Load>& loads) {
    std::set<std::string> reached;
    std::vector<std::string> breaks;
    for (const Load& load : loads) {
        for (std::string& cell : coverageOf(load)) reached.insert(std::move(cell));
    }
    for (const std::string& cell : requiredCoverage()) {
        if (reached.count(cell) == 0) breaks.push_back(messages::noTestReaches(cell));
    }
    for (const Load& load : loads) {
        if (inMachineDependentBand(load)) breaks.push_back(messages::loadInBand(load.n, load.b, load.t));
    }
    return breaks;
}

}  // namespace load_rules
