// Where a declared solution goes among a format's submissions, from its declaration in
// solutions/submissions.yaml alone. Our runner has proved that every run of a solution gets a
// permitted verdict and some run a required one, so a folder fits a solution when its meaning
// holds for every verdict the declaration permits:
//   - legacy (and DOMjudge, which expects a jury submission's folder's result): a folder names
//     the one verdict of a submission's failing tests, so `accepted/` takes a solution permitted AC
//     only, and `wrong_answer/`, `time_limit_exceeded/` or `run_time_error/` one permitted AC and
//     that verdict alone and required it; any other solution has no folder there;
//   - 2023-07 and 2025-09: the first folder whose default rule the declaration implies (its
//     permitted verdicts among the folder's, its required among the folder's required); the
//     declaration itself is then written to submissions.yaml, so that the folder's default and
//     that rule together are exactly ours. `rejected/` implies nothing but a failure, so it takes
//     every failing solution that no narrower folder takes.
#pragma once

#include <optional>
#include <string>

#include "export/judge_verdicts.h"
#include "package/declarations.h"

namespace haul_export {

// The legacy folder of a solution, or nothing when no folder fits it.
std::optional<std::string> legacyDirectory(const package::SolutionDeclaration& declaration);

// The 2023-07 and 2025-09 folder of a solution, or nothing when no folder fits it.
std::optional<std::string> ruleDirectory(const package::SolutionDeclaration& declaration);

// The line that names a solution no folder fits: its verdict set as a judge reads it, and the
// folder it would need.
std::string legacyLeftOut(const package::SolutionDeclaration& declaration);
std::string ruleLeftOut(const package::SolutionDeclaration& declaration);

}  // namespace haul_export
