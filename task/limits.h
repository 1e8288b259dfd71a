// The limits of a test of the task, in one place: 1 <= n <= 100000 units, and the prices
// 1 <= T <= B - 1 with B <= 1000, so the small carrier is always the cheaper one. The validator,
// the checker, the generator and the test set's rules all read them here; a judge-built program
// takes this header into its one source with the rest of ours.
#pragma once

#include <cstdint>

namespace task {

constexpr std::int32_t minLoad = 1;
constexpr std::int32_t maxLoad = 100000;
constexpr std::int32_t minSmallPrice = 1;
constexpr std::int32_t minLargePrice = minSmallPrice + 1;  // T >= 1 and T < B
constexpr std::int32_t maxLargePrice = 1000;

}  // namespace task
