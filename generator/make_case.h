// Turns a recipe into its test and the test into its exact bytes.
#pragma once

#include <string>

#include "generator/recipe.h"

namespace haul_generator {

// Deterministic: the same recipe gives the same test on every platform. A random recipe
// seeds std::mt19937_64 with its seed, draws n first, then the index of the price pair.
HaulTest makeTest(const TestRecipe& recipe);

// "n B T" and CR LF, the only layout a valid test has.
std::string formatTest(const HaulTest& test);

}  // namespace haul_generator
