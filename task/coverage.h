// The coverage cells drawn from the shape of the task itself rather than from the wrong
// solutions we know: every remainder of n mod 50 in every price regime, each regime at each size
// of load, the loads at and next to the bounds a contestant picks for a table or an array, a
// line of every length the format allows, and the least and greatest value of every input in
// every regime. The load rules (load_rules.h) carry these cells beside their own.
#pragma once

#include <string>
#include <vector>

#include "task/load_rules.h"

namespace coverage {

// Every cell of this file, in a fixed order.
const std::vector<std::string>& requiredCells();

// The cells of this file that one valid load outside the machine-dependent band reaches.
std::vector<std::string> cellsOf(const load_rules::Load& load);

// The loads a contestant's table or array bound may stop at or next to: each 10^k, 2 * 10^k
// and 2^k, one below and one above, within 1..100000 and outside the machine-dependent band.
const std::vector<long long>& loadsNextToBounds();

// The bytes of the test's line before CR LF: "n B T" in canonical decimals.
int lineLength(const load_rules::Load& load);

// Whether a reader that lost the line's last character (T read as T / 10) would answer with no
// pair that is cheapest for the real load: then a buffer one byte short is caught here.
bool cutLastDigitChangesTheAnswer(const load_rules::Load& load);

}  // namespace coverage
