// Drawing a test from a recipe.
#include "generator/make_case.h"

#include <random>

#include "generator/uniform_range.h"

namespace haul_generator {

// Draws a test from a recipe: a fixed recipe hands back its stored test, any other picks a load
// and a price pair by index with one seeded engine.
HaulTest makeTest(const TestRecipe& recipe) {
    if (recipe.isFixed) return recipe.fixedTest;

    std::mt19937_64 engine(recipe.seed);
    const int modulus = recipe.modulus;
    const int low = recipe.loadLowInclusive;
    // Smallest load from low upwards with the wanted remainder; adding modulus lifts a negative
    // C++ remainder. For low 50, modulus 50, remainder 1: -49 + 50 = 1, giving 51.
    const int firstLoad = low + ((recipe.remainder - low) % modulus + modulus) % modulus;
    // Needs firstLoad within the range, which parseRecipe checks.
    const std::uint64_t loadCount =
        static_cast<std::uint64_t>((recipe.loadHighInclusive - firstLoad) / modulus) + 1;
    const std::uint64_t loadIndex = drawInclusive(engine, 0, loadCount - 1);

    const std::uint64_t pairIndex = drawInclusive(engine, 0, familySize(recipe.family) - 1);
    const PricePair pair = familyPairAt(recipe.family, pairIndex);

    HaulTest test;
    test.load = firstLoad + modulus * static_cast<int>(loadIndex);
    test.largePrice = pair.largePrice;
    test.smallPrice = pair.smallPrice;
    return test;
}

std::string formatTest(const HaulTest& test) {
    return std::to_string(test.load) + " " + std::to_string(test.largePrice) + " " +
           std::to_string(test.smallPrice) + "\r\n";
}

}  // namespace haul_generator
