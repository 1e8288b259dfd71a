// What one generator run makes, parsed from its command line.
//
//   fixed N B T                                        the test "N B T"
//   random FAMILY NMIN NMAX SEED                       n uniform in [NMIN, NMAX], (B, T) uniform
//                                                      among the pairs of FAMILY
//   residue FAMILY MODULUS REMAINDER NMIN NMAX SEED    as random, n restricted to
//                                                      n mod MODULUS = REMAINDER
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generator/price_family.h"

namespace haul_generator {

struct HaulTest {
    int load;        // n
    int largePrice;  // B
    int smallPrice;  // T
};

struct TestRecipe {
    bool isFixed = false;
    HaulTest fixedTest{};  // used when isFixed

    // Used when not isFixed; a random recipe is a residue recipe with modulus 1.
    PriceFamily family = PriceFamily::Any;
    int modulus = 1;
    int remainder = 0;
    int loadLowInclusive = 1;
    int loadHighInclusive = 1;
    std::uint64_t seed = 0;
};

struct RecipeParse {
    bool ok = false;
    TestRecipe recipe;
    std::string error;  // one line without the program prefix, when not ok
};

// The arguments after the program name.
RecipeParse parseRecipe(const std::vector<std::string>& arguments);

}  // namespace haul_generator
