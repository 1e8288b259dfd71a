// Drawing the inputs: the generator's price families and its own mapping of the engine's raw
// output onto ranges, so a seed gives the same inputs with every standard library.
#include "stress/stress_input.h"

#include <array>
#include <optional>
#include <random>

#include "generator/make_case.h"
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

constexpr int smallPriceLimit = 10;
constexpr int decidingRemainders[] = {0, 1, 2, 3, 4, 45, 46, 47, 48, 49};

struct LoadRange {
    int low;
    int high;
};
constexpr LoadRange loadRanges[] = {
    {1, 200}, {1, 10000}, {task::minLoad, task::maxLoad}, {90000, 100000}};

// Pairs of a family come by T ascending, so those with T <= 10 are its first ones.
std::size_t smallPricePairCount(PriceFamily family) {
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
    return 0;
}

std::uint64_t draw(std::mt19937_64& engine, std::uint64_t low, std::uint64_t high) {
    return haul_generator::drawInclusive(engine, low, high);
}

haul_generator::PricePair drawPrices(std::mt19937_64& engine, PriceFamily family) {
    const bool smallPrices = draw(engine, 0, 1) == 0;
    const std::size_t count =
        smallPrices ? smallPricePairCount(family) : haul_generator::familySize(family);
    return haul_generator::familyPairAt(family, draw(engine, 0, count - 1));
}

// One engine per input, seeded from the run's seed and the input's index.
std::mt19937_64 engineFor(std::uint64_t seed, std::uint64_t index) {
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

namespace {

// Every other input of the first 2 * exhaustiveInputCount() is the next small load of the
// exhaustive part; the rest are random. So a short budget, or a busy machine, still reaches
// random loads from its first runs, and the small loads are all tried within 1400 runs.
std::optional<std::uint64_t> exhaustivePosition(std::uint64_t index) {
    if (index % 2 == 0 && index / 2 < exhaustiveInputCount()) return index / 2;
    return std::nullopt;
}

// A price pair at the edge that the remainder of n mod 50 decides, B = sT - 1, sT or sT + 1
// with s = ceil(r / 4): where a slip at one remainder shows.
bool drawRemainderEdgePrices(std::mt19937_64& engine, StressInput& input) {
    const int s = (input.n % 50 + 3) / 4;
    if (s == 0) return false;
    const int t = static_cast<int>(draw(engine, 1, 80));
    const int b = s * t + static_cast<int>(draw(engine, 0, 2)) - 1;
    if (b <= t || b > task::maxLargePrice || 2 * b > 25 * t) return false;
    input.b = b;
    input.t = t;
    return true;
}

}  // namespace

StressInput inputAt(std::uint64_t seed, std::uint64_t index) {
    std::mt19937_64 engine = engineFor(seed, index);
    StressInput input;
    PriceFamily family;
    if (const std::optional<std::uint64_t> position = exhaustivePosition(index)) {
        input.n = static_cast<int>(*position / ratioFamilies.size()) + 1;
        family = ratioFamilies[*position % ratioFamilies.size()];
    } else {
        const LoadRange range = loadRanges[draw(engine, 0, std::size(loadRanges) - 1)];
        input.n = static_cast<int>(draw(engine, range.low, range.high));
        if (draw(engine, 0, 1) == 0) {
            const int remainder =
                decidingRemainders[draw(engine, 0, std::size(decidingRemainders) - 1)];
            input.n += remainder - input.n % 50;
            if (input.n < range.low) input.n += 50;
            if (input.n > range.high) input.n -= 50;
        }
        family = randomFamilies[draw(engine, 0, randomFamilies.size() - 1)];
        if (draw(engine, 0, 3) == 0 && drawRemainderEdgePrices(engine, input)) return input;
    }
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
