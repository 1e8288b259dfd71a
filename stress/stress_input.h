// The inputs of a stress run, as the task the package names draws them (task/task_rules.h):
// three values of a test.
#pragma once

#include <string>

#include "task/task_rules.h"

namespace stress {

using task::StressInput;
using task::StressInputs;

// "n B T".
inline std::string describe(const StressInput& input) {
    return std::to_string(input.n) + " " + std::to_string(input.b) + " " + std::to_string(input.t);
}

}  // namespace stress
