// Family names and membership; all ratio tests are done on integers (2B against 25T for 12.5).
#include "generator/price_family.h"

#include <algorithm>

#include "task/limits.h"

namespace haul_generator {

namespace {

// Decides which price pairs belong to a family, in two ways that must agree. familyContains
// compares integer products for one pair, while largePricesFor gives the interval of B for one T.
// Counting, indexing and listing all walk T upwards over those intervals, which is why an index
// means the same pair in familyPairAt and in familyPairs. A changed ratio has to be changed in
// both places.
struct NamedFamily {
    const char* name;
    PriceFamily family;
};

constexpr NamedFamily namedFamilies[] = {
    {"any", PriceFamily::Any},           {"below12", PriceFamily::Below12},
    {"at12", PriceFamily::At12},         {"above12", PriceFamily::Above12},
    {"at12half", PriceFamily::At12Half}, {"above12half", PriceFamily::Above12Half},
    {"at13", PriceFamily::At13},         {"above13", PriceFamily::Above13},
};

}  // namespace

std::optional<PriceFamily> parsePriceFamily(const std::string& name) {
    for (const NamedFamily& entry : namedFamilies) {
        if (name == entry.name) return entry.family;
    }
    return std::nullopt;
}

bool familyContains(PriceFamily family, PricePair pair) {
    // Widened before multiplying, so that 25 * t and 2 * b cannot overflow for any int prices.
    const long long b = pair.largePrice;
    const long long t = pair.smallPrice;
    switch (family) {
        case PriceFamily::Any:
            return true;
        case PriceFamily::Below12:
            return b < 12 * t;
        case PriceFamily::At12:
            return b == 12 * t;
        case PriceFamily::Above12:
            // The upper bound includes 12.5, so this family overlaps At12Half: (25, 2) has 24 < 25
            // and 50 <= 50 and is in both.
            return 12 * t < b && 2 * b <= 25 * t;
        case PriceFamily::At12Half:
            return 2 * b == 25 * t;
        case PriceFamily::Above12Half:
            return 25 * t < 2 * b && b < 13 * t;
        case PriceFamily::At13:
            return b == 13 * t;
        case PriceFamily::Above13:
            return b > 13 * t;
    }
    return false;
}

namespace {

struct InclusiveRange {
    int low;
    int high;  // below low when empty
};

// For one T every family is an interval of B; 25T / 2 rounds down.
InclusiveRange largePricesFor(PriceFamily family, int t) {
    // The defaults are the whole range for this T; each case narrows only the ends its ratio
    // limits.
    int lowB = t + 1;
    int highB = task::maxLargePrice;
    switch (family) {
        case PriceFamily::Any:
            break;
        case PriceFamily::Below12:
            highB = 12 * t - 1;
            break;
        case PriceFamily::At12:
            lowB = highB = 12 * t;
            break;
        case PriceFamily::Above12:
            // For T = 3 both ends are 37, as 75 / 2 rounds down; for T = 1 the range is 13 to 12,
            // so empty.
            lowB = 12 * t + 1, highB = 25 * t / 2;
            break;
        case PriceFamily::At12Half:
            lowB = 25 * t / 2;
            // An odd T has no whole B at 12.5T, so the range is made empty: T = 3 gives 37 to 36,
            // T = 2 gives 25 to 25.
            highB = t % 2 == 0 ? lowB : lowB - 1;
            break;
        case PriceFamily::Above12Half:
            // Rounding down and adding 1 gives the first B strictly above 12.5T for odd and even T
            // alike: 38 for T = 3, 51 for T = 4.
            lowB = 25 * t / 2 + 1, highB = 13 * t - 1;
            break;
        case PriceFamily::At13:
            lowB = highB = 13 * t;
            break;
        case PriceFamily::Above13:
            lowB = 13 * t + 1;
            break;
    }
    // Cutting at the price limit can empty a range: At12 with T = 84 becomes 1008 to 1000.
    return {std::max(lowB, t + 1), std::min(highB, task::maxLargePrice)};
}

std::size_t rangeSize(InclusiveRange range) {
    // Emptiness is tested before the cast, because a negative length would turn into a huge
    // std::size_t.
    return range.high < range.low ? 0 : static_cast<std::size_t>(range.high - range.low + 1);
}

}  // namespace

std::size_t familySize(PriceFamily family) {
    std::size_t size = 0;
    // T stops one short of the largest B, since B must exceed T.
    for (int t = task::minSmallPrice; t < task::maxLargePrice; ++t) {
        size += rangeSize(largePricesFor(family, t));
    }
    return size;
}

PricePair familyPairAt(PriceFamily family, std::size_t index) {
    for (int t = task::minSmallPrice; t < task::maxLargePrice; ++t) {
        const InclusiveRange range = largePricesFor(family, t);
        const std::size_t size = rangeSize(range);
        if (index < size) return {range.low + static_cast<int>(index), t};
        // Skips the pairs of this T. In At12Half, index 1 passes the empty T = 1, drops to 0 after
        // T = 2, and lands on (50, 4).
        index -= size;
    }
    return {0, 0};  // index beyond the family: a caller's error, kept visible as no valid pair
}

std::vector<PricePair> familyPairs(PriceFamily family) {
    std::vector<PricePair> pairs;
    for (int t = task::minSmallPrice; t < task::maxLargePrice; ++t) {
        const InclusiveRange range = largePricesFor(family, t);
        for (int b = range.low; b <= range.high; ++b) pairs.push_back({b, t});
    }
    return pairs;
}

}  // namespace haul_generator
