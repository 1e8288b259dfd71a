// This task's rules behind the tools' interface: the test set's bytes, jury answers and
// samples (case_set_rules.h), its loads and coverage (load_rules.h), and its stress inputs
// (haul_stress_inputs.h).
#pragma once

#include "task/task_rules.h"

namespace task {

const TaskRules& haulRules();

}  // namespace task
