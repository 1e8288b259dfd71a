// The test set's rules about its loads. Every structure is found by brute force: each large
// count is priced with the fewest small carriers that cover the rest, so no formula of the
// solutions' own is trusted here.
#include "task/load_rules.h"

#include <algorithm>
#include <set>
#include <utility>

#include "task/coverage.h"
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
    NoLarge,       // 0 large carriers
    OneLarge,      // 1, fewer than n / 50 rounded down
    BetweenLarge,  // more than 1, fewer than n / 50 rounded down
    FloorLarge,    // n / 50 rounded down, at least 1
    CeilLarge,     // n / 50 rounded up, above the rounded-down count
    UniquePair,    // one cheapest pair
    TiedPairs,     // several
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
    {{NoLarge, OneLarge, FloorLarge, CeilLarge, UniquePair}, {NoLarge, OneLarge, UniquePair}},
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

// Where large carriers are at most as dear per unit (2B <= 25T), the answer after n / 50 large
// carriers turns on the r = n mod 50 units left: one more large carrier pays when B < sT, with s
// = ceil(r / 4) small carriers the rest needs, and the s small ones pay when B > sT. A slip at
// one remainder (a table entry, a bound such as "r > 8") shows only at that remainder and on
// its side of sT, so small loads must reach every remainder on every side it has; large loads
// every remainder once (each large test costs the exhaustive searches the time limit).
constexpr long long remaindersOfFifty = 50;
long long smallForRemainder(long long remainder) { return (remainder + 3) / 4; }
bool largeAtMostAsDear(const Load& load) { return 2 * load.b <= 25 * load.t; }
enum class RemainderSide { None, LargePays, SmallPay };
// B < sT needs s >= 2 (B > T); B > sT with 2B <= 25T needs s <= 12; r = 0 has no side.
bool sideReachable(long long remainder, RemainderSide side) {
    const long long s = smallForRemainder(remainder);
    if (side == RemainderSide::None) return s == 0;
    if (s == 0) return false;
    return side == RemainderSide::LargePays ? s >= 2 : s <= 12;
}
RemainderSide sideOf(const Load& load) {
    const long long s = smallForRemainder(load.n % remaindersOfFifty);
    if (s == 0) return RemainderSide::None;
    if (load.b < s * load.t) return RemainderSide::LargePays;
    if (load.b > s * load.t) return RemainderSide::SmallPay;
    return RemainderSide::None;  // B = sT: both pay alike
}

std::string smallRemainderName(long long remainder, RemainderSide side) {
    std::string name = "n <= 10000, 2B <= 25T: n mod 50 = " + std::to_string(remainder);
    const std::string s = std::to_string(smallForRemainder(remainder));
    if (side == RemainderSide::LargePays) name += " with B < " + s + "T";
    if (side == RemainderSide::SmallPay) name += " with B > " + s + "T";
    return name;
}
std::string largeRemainderName(long long remainder) {
    return "n >= 90000, 2B <= 25T: n mod 50 = " + std::to_string(remainder);
}

// Products of the inputs that a contestant may form in 32-bit arithmetic and that pass 2^31
// within the limits (only at large loads: at n <= 10000 even 50nT stays below 5 * 10^8). A
// wrapped product turns a comparison the wrong way, so each band is asked for on each side of
// the per-unit comparison that some load reaches.
constexpr long long twoTo31 = 1LL << 31;
constexpr long long twoTo32 = 1LL << 32;
enum Band { From31To32, From32To32And31, bandCount };
const char* const bandNames[] = {"between 2^31 and 2^32", "between 2^32 and 2^32 + 2^31"};
bool inBand(long long value, Band band) {
    return band == From31To32 ? value >= twoTo31 && value < twoTo32
                              : value >= twoTo32 && value < twoTo32 + twoTo31;
}
enum UnitSide { LargeCheaper, SmallCheaper, unitSideCount };
const char* const unitSideNames[] = {"4B < 50T", "4B > 50T"};

struct Product {
    const char* name;
    long long (*value)(const Load& load);
    bool reachable[bandCount][unitSideCount];  // searched by load_rules_test
};
const Product products[] = {
    {"50 * n * T", [](const Load& l) { return 50 * l.n * l.t; }, {{true, false}, {true, false}}},
    {"50 * n * B", [](const Load& l) { return 50 * l.n * l.b; }, {{true, true}, {true, true}}},
    {"25 * n * T", [](const Load& l) { return 25 * l.n * l.t; }, {{true, false}, {false, false}}},
    {"25 * n * B", [](const Load& l) { return 25 * l.n * l.b; }, {{true, true}, {false, false}}},
    {"n * B * T", [](const Load& l) { return l.n * l.b * l.t; }, {{true, true}, {true, true}}},
};

// The per-unit comparison written on the whole load, left <= right when large carriers are at
// most as dear per unit. Its 32-bit form decides the wrong way where the right side has wrapped
// (to a negative value below 2^32, to one below the left side above it).
struct Comparison {
    const char* name;
    long long (*left)(const Load& load);
    long long (*right)(const Load& load);
    bool reachable[bandCount];  // searched by load_rules_test
};
const Comparison comparisons[] = {
    {"4 * n * B <= 50 * n * T",
     [](const Load& l) { return 4 * l.n * l.b; },
     [](const Load& l) { return 50 * l.n * l.t; },
     {true, true}},
    {"2 * n * B <= 25 * n * T",
     [](const Load& l) { return 2 * l.n * l.b; },
     [](const Load& l) { return 25 * l.n * l.t; },
     {true, false}},
};
long long wrapped32(long long value) {
    const long long low = value & (twoTo32 - 1);
    return low >= twoTo31 ? low - twoTo32 : low;
}

std::string productName(const Product& product, Band band, UnitSide side) {
    return std::string("n >= 90000, ") + unitSideNames[side] + ": " + product.name + " " +
           bandNames[band];
}
std::string comparisonName(const Comparison& comparison, Band band) {
    return std::string("n >= 90000: ") + comparison.name + " decided the wrong way in 32 bits, " +
           "its right side " + bandNames[band];
}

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
            for (Structure structure : structures)
                cells.push_back(cellName(size, families[f], structure));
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
    for (long long remainder = 0; remainder < remaindersOfFifty; ++remainder) {
        for (RemainderSide side :
             {RemainderSide::None, RemainderSide::LargePays, RemainderSide::SmallPay}) {
            if (sideReachable(remainder, side))
                cells.push_back(smallRemainderName(remainder, side));
        }
    }
    for (long long remainder = 0; remainder < remaindersOfFifty; ++remainder)
        cells.push_back(largeRemainderName(remainder));
    for (const Product& product : products) {
        for (Band band : {From31To32, From32To32And31}) {
            for (UnitSide side : {LargeCheaper, SmallCheaper}) {
                if (product.reachable[band][side])
                    cells.push_back(productName(product, band, side));
            }
        }
    }
    for (const Comparison& comparison : comparisons) {
        for (Band band : {From31To32, From32To32And31}) {
            if (comparison.reachable[band]) cells.push_back(comparisonName(comparison, band));
        }
    }
    for (const std::string& cell : coverage::requiredCells()) cells.push_back(cell);
    return cells;
}

// The cells of remainders and wrapped products that one load reaches.
void addRemainderAndProductCells(const Load& load, std::vector<std::string>& cells) {
    if (load.n >= remainderLoad && largeAtMostAsDear(load)) {
        const long long remainder = load.n % remaindersOfFifty;
        if (load.n <= largestSmallLoad) {
            const RemainderSide side = sideOf(load);
            if (sideReachable(remainder, side))
                cells.push_back(smallRemainderName(remainder, side));
        } else {
            cells.push_back(largeRemainderName(remainder));
        }
    }
    if (load.n < smallestLargeLoad) return;
    if (4 * load.b != 50 * load.t) {
        const UnitSide side = 4 * load.b < 50 * load.t ? LargeCheaper : SmallCheaper;
        for (const Product& product : products) {
            for (Band band : {From31To32, From32To32And31}) {
                if (inBand(product.value(load), band))
                    cells.push_back(productName(product, band, side));
            }
        }
    }
    for (const Comparison& comparison : comparisons) {
        const long long left = comparison.left(load);
        const long long right = comparison.right(load);
        const bool wrongWay = (left <= right) != (wrapped32(left) <= wrapped32(right));
        for (Band band : {From31To32, From32To32And31}) {
            if (wrongWay && inBand(right, band)) cells.push_back(comparisonName(comparison, band));
        }
    }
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
    addRemainderAndProductCells(load, cells);
    for (std::string& cell : coverage::cellsOf(load)) cells.push_back(std::move(cell));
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
        if (inMachineDependentBand(load))
            breaks.push_back(messages::loadInBand(load.n, load.b, load.t));
    }
    return breaks;
}

}  // namespace load_rules
