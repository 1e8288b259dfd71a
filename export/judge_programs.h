// The two programs a judge builds from our sources: the input validator (our validator behind
// export/judge_side/validator_entry.cpp) and the output validator (our checker program behind
// export/judge_side/output_validator_entry.cpp, its main renamed). Each is one directory: the
// sources at their paths in the package, every header they include, and a `build` script that
// a judge runs there and that compiles them, with the include path they need, into one static
// program `run`.
#pragma once

#include <string>
#include <vector>

#include "export/file_tree.h"

namespace haul_export {

// Which of our sources go into each program, as paths inside the package. The build writes
// them, from the targets themselves, into <build>/export/judge_sources.txt: one line
// "validator PATH", "checker PATH" (the libraries under the checker) or "checker_program PATH"
// (the checker program's own source) per source.
struct JudgeSources {
    std::vector<std::string> validator;
    std::vector<std::string> checker;
    std::vector<std::string> checkerProgram;
};
JudgeSources loadJudgeSources(const std::string& listPath);

// The program's directory as a tree; sources are read from `packageRoot`.
FileTree validatorProgram(const JudgeSources& sources, const std::string& packageRoot);
FileTree checkerProgram(const JudgeSources& sources, const std::string& packageRoot);

// Each program's judge-side entry, at its path in the package.
inline const char* const validatorEntry = "export/judge_side/validator_entry.cpp";
inline const char* const outputValidatorEntry = "export/judge_side/output_validator_entry.cpp";

}  // namespace haul_export
