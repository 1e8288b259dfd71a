// Drawing the inputs: the generator's price families and its own mapping of the engine's raw
// output onto ranges, so a seed gives the same inputs with every standard library.
#include "stress/stress_input.h"

#include <array>
#include <random>

#include "generator/make_test.h"
#include "generator/price_family.h"
#include "generator/uniform_range.h"
#include "task/limits.h"

namespace stress {

namespace {

using haul_generator::PriceFamily;

// The exhaustive inputs use the families of a definite ratio; the random ones also any pair.
constexpr std::array<PriceFamily, 7> ratioFamilies = {
    PriceFamily::Below12,     PriceFamily::At12, PriceFamily::Above12, PriceFamily::At12Half,
    PriceFamily::Above12Half, PriceFamily::At13, PriceFamily::Above13,
};
constexpr std::array<PriceFamily, 8> randomFamilies = {
    PriceFamily::Below12,     PriceFamily::At12, PriceFamily::Above12, PriceFamily::At12Half,
    PriceFamily::Above12Half, PriceFamily::At13, PriceFamily::Above13, PriceFamily::Any,
};

// An inclusive bound on T, used by smallPricePairCount to find how many leading pairs of a family
// count as small.
constexpr int smallPriceLimit = 10;
// Loads modulo 50 on either side of a change in the small carriers needed for the rest: remainders
// 45 to 48 take 12 carriers of 4, 49 takes 13, 1 to 4 take one and 0 takes none.
constexpr int decidingRemainders[] = {0, 1, 2, 3, 4, 45, 46, 47, 48, 49};

// Both ends are inclusive, since inputAt hands them to draw as they stand.
struct LoadRange {
    int low;
    int high;
};
// inputAt picks each range equally often, and they overlap: a load up to 200 can come from the
// first or the second, so small loads turn up far more often than in one even draw.
constexpr LoadRange loadRanges[] = {
    {1, 200}, {1, 10000}, {task::minLoad, task::maxLoad}, {90000, 100000}};

// Pairs of a family come by T ascending, so those with T <= 10 are its first ones.
std::size_t smallPricePairCount(PriceFamily family) {
    // Built once, on the first call, even when several workers arrive together. The counts follow
    // the positions in randomFamilies, not the values of the enumeration.
    static const std::array<std::size_t, 8> counts = [] {
        std::array<std::size_t, 8> result{};
        for (std::size_t f = 0; f < randomFamilies.size(); ++f) {
            for (const haul_generator::PricePair& pair :
                 haul_generator::familyPairs(randomFamilies[f]))
                result[f] += pair.smallPrice <= smallPriceLimit ? 1 : 0;
        }
        return result;
    }();
    for (std::size_t f = 0; f < randomFamilies.size(); ++f) {
        if (randomFamilies[f] == family) return counts[f];
    }
    // drawPrices subtracts one from the count, so a family it is given must be listed in
    // randomFamilies and have at least one pair within the limit.
    return 0;
}

std::uint64_t draw(std::mt19937_64& engine, std::uint64_t low, std::uint64_t high) {
    return haul_generator::drawInclusive(engine, low, high);
}

// Half of the draws keep to the family's small prices, by cutting the index range to its first
// pairs.
haul_generator::PricePair drawPrices(std::mt19937_64& engine, PriceFamily family) {
    const bool smallPrices = draw(engine, 0, 1) == 0;
    const std::size_t count =
        smallPrices ? smallPricePairCount(family) : haul_generator::familySize(family);
    return haul_generator::familyPairAt(family, draw(engine, 0, count - 1));
}

// One engine per input, seeded from the run's seed and the input's index.
std::mt19937_64 engineFor(std::uint64_t seed, std::uint64_t index) {
    // A seed_seq keeps 32 bits of each value, so both halves of the seed and of the index go in
    // separately.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(index),
                           static_cast<std::uint32_t>(index >> 32)};
    return std::mt19937_64(sequence);
}

}  // namespace

bool isValid(const StressInput& input) {
    return input.n >= task::minLoad && input.n <= task::maxLoad && input.t >= task::minSmallPrice &&
           input.t < input.b && input.b <= task::maxLargePrice;
}

std::uint64_t exhaustiveInputCount() {
    return static_cast<std::uint64_t>(exhaustiveLoads) * ratioFamilies.size();
}

StressInput inputAt(std::uint64_t seed, std::uint64_t index) {
    std::mt19937_64 engine = engineFor(seed, index);
    StressInput input;
    PriceFamily family;
    if (index < exhaustiveInputCount()) {
        // Loads rise by one after a full round of families: with seven of them, index 9 gives n =
        // 9 / 7 + 1 = 2 and family 9 % 7 = 2, Above12.
        input.n = static_cast<int>(index / ratioFamilies.size()) + 1;
        family = ratioFamilies[index % ratioFamilies.size()];
    } else {
        const LoadRange range = loadRanges[draw(engine, 0, std::size(loadRanges) - 1)];
        input.n = static_cast<int>(draw(engine, range.low, range.high));
        if (draw(engine, 0, 1) == 0) {
            const int remainder =
                decidingRemainders[draw(engine, 0, std::size(decidingRemainders) - 1)];
            // Moves n to the drawn remainder within its block of 50: 137 with remainder 46 becomes
            // 146. That can leave the range, so the next two lines step back by a block: in 1 to
            // 10000, 30 with remainder 0 goes to 0 and then 50, and 10000 with remainder 45 goes
            // to 10045 and then 9995.
            input.n += remainder - input.n % 50;
            if (input.n < range.low) input.n += 50;
            if (input.n > range.high) input.n -= 50;
        }
        family = randomFamilies[draw(engine, 0, randomFamilies.size() - 1)];
    }
    // Prices come last from the same engine, so an added or reordered draw above changes the
    // inputs that a seed stands for.
    const haul_generator::PricePair pair = drawPrices(engine, family);
    input.b = pair.largePrice;
    input.t = pair.smallPrice;
    return input;
}

std::string formatInput(const StressInput& input) {
    return haul_generator::formatTest({input.n, input.b, input.t});
}

std::string describe(const StressInput& input) {
    return std::to_string(input.n) + " " + std::to_string(input.b) + " " + std::to_string(input.t);
}

}  // namespace stress
