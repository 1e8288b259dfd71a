// Drawing the inputs: the generator's price families and its own mapping of the engine's raw
// output onto ranges, so a seed gives the same inputs with every standard library. Shrinking
// them: the candidates follow the structure of the answer (n mod 100, the ratio B / T).
#include "task/haul_stress_inputs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <utility>

#include "generator/make_case.h"
#include "generator/price_family.h"
#include "generator/recipe.h"
#include "generator/uniform_range.h"
#include "task/limits.h"
#include "task/load_rules.h"

namespace task {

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
constexpr LoadRange loadRanges[] = {{1, 200}, {1, 10000}, {minLoad, maxLoad}, {90000, 100000}};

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
    return input.n >= minLoad && input.n <= maxLoad && input.t >= minSmallPrice &&
           input.t < input.b && input.b <= maxLargePrice;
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
    if (b <= t || b > maxLargePrice || 2 * b > 25 * t) return false;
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

namespace {

constexpr int everyLoadUpTo = 100;
constexpr int everyLargePriceUpTo = 12;

bool lessPrices(const StressInput& a, const StressInput& b) {
    return std::tie(a.b, a.t) < std::tie(b.b, b.t);
}

bool inBand(int n) { return load_rules::inMachineDependentBand({n, 2, 1}); }

// Better: outside the band before inside it, then the smaller load.
bool betterLoad(const StressInput& a, const StressInput& b) {
    return std::make_pair(inBand(a.n), a.n) < std::make_pair(inBand(b.n), b.n);
}

}  // namespace

std::vector<StressInput> smallerLoads(const StressInput& input) {
    std::set<int> loads;
    const int remainder = input.n % 100;
    const int hundreds = input.n / 100;
    if (input.n <= load_rules::largestSmallLoad) {
        for (int n = 1; n < input.n && n <= everyLoadUpTo; ++n) loads.insert(n);
    }
    // The structure of the answer repeats with n mod 100 (n mod 4 and n mod 50 together), so
    // the loads of the same remainder come first: a few small ones, then halving the distance.
    for (int j : {0, 1, 2, 5, 10, 20, 50, 99}) loads.insert(remainder + 100 * j);
    for (int step = 1; step <= hundreds; step *= 2) {
        loads.insert(remainder + 100 * (hundreds - step));
        loads.insert(remainder + 100 * (hundreds / step));
    }
    for (int down : {1, 2, 3, 4, 50, 100}) loads.insert(input.n - down);
    loads.insert(input.n / 2);
    // A failure that needs a large load stays at one: the large loads nearest the band.
    if (input.n >= static_cast<int>(load_rules::largestSmallLoad)) {
        const int lowest = static_cast<int>(load_rules::smallestLargeLoad);
        for (int j = 0; j < 8; ++j) loads.insert(lowest + remainder + 100 * j);
        for (int step = 1; lowest + 100 * step <= input.n; step *= 2)
            loads.insert(input.n - 100 * step);
    }
    std::vector<StressInput> candidates;
    for (int n : loads) {
        StressInput candidate{n, input.b, input.t};
        if (!isValid(candidate) || inBand(n) || candidate == input) continue;
        if (betterLoad(candidate, input)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end(), betterLoad);
    return candidates;
}

std::vector<StressInput> smallerPrices(const StressInput& input) {
    std::set<std::pair<int, int>> pairs;
    if (input.n <= load_rules::largestSmallLoad) {
        for (int b = 2; b <= everyLargePriceUpTo; ++b) {
            for (int t = 1; t < b; ++t) pairs.insert({b, t});
        }
    }
    // About the same ratio B / T with a smaller T: the ratio is what decides most answers. The
    // T tried are the small ones and fractions of the input's, not every one below it.
    std::set<int> smallPrices;
    for (int t = 1; t <= 10 && t <= input.t; ++t) smallPrices.insert(t);
    for (int k = 1; k < 16; ++k) smallPrices.insert(std::max(1, input.t * k / 16));
    for (int t : smallPrices) {
        const int scaled = static_cast<int>(static_cast<long long>(input.b) * t / input.t);
        for (int b = scaled - 1; b <= scaled + 2; ++b) pairs.insert({b, t});
    }
    for (int down = 1; down <= 3; ++down) {
        pairs.insert({input.b - down, input.t});
        pairs.insert({input.b, input.t - down});
    }
    std::vector<StressInput> candidates;
    for (const auto& [b, t] : pairs) {
        StressInput candidate{input.n, b, t};
        if (isValid(candidate) && lessPrices(candidate, input)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end(), lessPrices);
    return candidates;
}

namespace {

// At about the same ratio B / T as `from`, with T = `t` (B above T).
StressInput atSameRatio(const StressInput& from, int t) {
    const long long scaled = static_cast<long long>(from.b) * t / from.t;
    return {from.n, static_cast<int>(std::max<long long>(scaled, t + 1)), t};
}

class HaulStressInputs final : public StressInputs {
  public:
    StressInput inputAt(std::uint64_t seed, std::uint64_t index) const override {
        return task::inputAt(seed, index);
    }
    bool isValid(const StressInput& input) const override { return task::isValid(input); }
    std::string testBytes(const StressInput& input) const override { return formatInput(input); }
    long long sizeOf(const StressInput& input) const override { return input.n; }
    bool mayBeATest(const StressInput& input) const override {
        return !load_rules::inMachineDependentBand({input.n, input.b, input.t});
    }
    std::string planLine(const StressInput& input) const override {
        return "gen fixed " + std::to_string(input.n) + " " + std::to_string(input.b) + " " +
               std::to_string(input.t);
    }
    std::optional<std::string> generatedTest(
        const std::vector<std::string>& recipeWords) const override {
        const haul_generator::RecipeParse parse = haul_generator::parseRecipe(recipeWords);
        if (!parse.ok) return std::nullopt;
        return haul_generator::formatTest(haul_generator::makeTest(parse.recipe));
    }
    // Straight toward small prices first: T at about the same ratio B / T, then B at that T,
    // each by a search over its range instead of a walk down it.
    std::vector<std::function<ValueSearch(const StressInput&)>> straightSearches() const override {
        return {
            [](const StressInput& from) {
                return ValueSearch{0, from.t, [from](int t) { return atSameRatio(from, t); }};
            },
            [](const StressInput& from) {
                return ValueSearch{from.t, from.b, [from](int b) {
                                       return StressInput{from.n, b, from.t};
                                   }};
            },
        };
    }
    std::vector<std::function<std::vector<StressInput>(const StressInput&)>> shrinkSteps()
        const override {
        return {smallerLoads, smallerPrices};
    }
};

}  // namespace

const StressInputs& haulStressInputs() {
    static const HaulStressInputs inputs;
    return inputs;
}

}  // namespace task
