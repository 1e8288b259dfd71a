// The limits of a valid test: 1 <= n <= 100000 and 1 <= T < B <= 1000.
#pragma once

namespace haul_generator {

constexpr int minLoad = 1;
constexpr int maxLoad = 100000;
constexpr int minLargePrice = 2;  // T >= 1 and T < B
constexpr int maxLargePrice = 1000;
constexpr int minSmallPrice = 1;

}  // namespace haul_generator
