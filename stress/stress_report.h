// The text of a stress run's result: a line per solution (broken with the plan line, the
// verdict and the checker's message, or not broken in so many runs), then the runs per second.
#pragma once

#include <string>

#include "stress/stress_run.h"

namespace stress {

std::string formatStressReport(const StressReport& report, const StressSettings& settings);

}  // namespace stress
