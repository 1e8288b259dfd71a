// A found input as a line of the test plan, and adding it to the plan.
#pragma once

#include <string>

#include "stress/stress_input.h"

namespace stress {

// The plan line that makes exactly this test ("gen fixed N B T"), as its task writes it.
std::string planLine(const StressInputs& inputs, const StressInput& input);

enum class PlanAddition {
    Added,           // appended after a comment that names what it catches
    AlreadyPresent,  // some line of the plan already makes this test
    InBand,          // no test may hold it (StressInputs::mayBeATest), as a load in the band
};

struct PlanAdditionResult {
    PlanAddition outcome = PlanAddition::Added;
    int lineNumber = 0;  // the line that makes it, when already present or added
};

// The comment says which solution the test catches and with what verdict. Manual tests are
// looked for in the folder "manual" beside the plan. Throws std::runtime_error when the plan
// cannot be read or written.
PlanAdditionResult addToPlan(const StressInputs& inputs, const std::string& planPath,
                             const StressInput& input, const std::string& comment);

// "# " and the text with the bytes the plan may not hold (; [ ] \ and line ends) replaced.
std::string planComment(const std::string& text);

}  // namespace stress
