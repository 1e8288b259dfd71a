// Families of price pairs (B, T), named after where B / T lies relative to the ratios that
// decide the cheapest load: 12 (one large carrier against the 12 small ones it replaces),
// 12.5 (equal price per unit of capacity) and 13.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace haul_generator {

enum class PriceFamily {
    Any,          // every pair 1 <= T < B <= 1000
    Below12,      // B < 12T
    At12,         // B = 12T
    Above12,      // 12T < B <= 12.5T
    At12Half,     // 4B = 50T
    Above12Half,  // 12.5T < B < 13T
    At13,         // B = 13T
    Above13,      // B > 13T
};

struct PricePair {
    int largePrice;  // B
    int smallPrice;  // T
};

std::optional<PriceFamily> parsePriceFamily(const std::string& name);

// Whether a pair within the task's limits belongs to the family.
bool familyContains(PriceFamily family, PricePair pair);

// Every pair of the family within the task's limits, by T ascending, then B ascending.
std::vector<PricePair> familyPairs(PriceFamily family);

// The number of pairs of the family, and the pair at an index of familyPairs, without
// building the list; requires index < familySize(family).
std::size_t familySize(PriceFamily family);
PricePair familyPairAt(PriceFamily family, std::size_t index);

}  // namespace haul_generator
