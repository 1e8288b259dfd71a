// The programs a judge builds or runs from our sources, each one self-contained C++17 source
// file (export/amalgamation.h) that a judge compiles with its own command alone:
//   - the input validator: our validator behind export/judge_side/validator_entry.cpp;
//   - the output validator: our checker program behind
//     export/judge_side/output_validator_entry.cpp, its main renamed and its fopen routed
//     through the entry;
//   - the checker of CMS: our checker program behind export/judge_side/cms_checker_entry.cpp,
//     which the export compiles itself (CMS takes a built program);
//   - the test generator: our generator program behind export/judge_side/generator_entry.cpp,
//     its main renamed and its fwrite routed through the entry (the judge's LF form).
#pragma once

#include <string>
#include <vector>

#include "export/file_tree.h"

namespace haul_export {

// Which of our sources go into each program, as paths inside the package. The build writes
// them, from the targets and everything they link, into <build>/export/judge_sources.txt: one
// line "validator PATH", "checker PATH" (the libraries under the checker) or "checker_program
// PATH" (the checker program's own source) per source, and "generator PATH" and
// "generator_program PATH" alike.
struct JudgeSources {
    std::vector<std::string> validator;
    std::vector<std::string> checker;
    std::vector<std::string> checkerProgram;
    std::vector<std::string> generator;
    std::vector<std::string> generatorProgram;
};
JudgeSources loadJudgeSources(const std::string& listPath);

// Each program's one source file; the sources are read from `packageRoot`.
std::string validatorSource(const JudgeSources& sources, const std::string& packageRoot);
std::string outputValidatorSource(const JudgeSources& sources, const std::string& packageRoot);
std::string cmsCheckerSource(const JudgeSources& sources, const std::string& packageRoot);
std::string generatorSource(const JudgeSources& sources, const std::string& packageRoot);

// A program directory as the formats hold it: the one source file under `fileName`.
FileTree programDirectory(const std::string& fileName, const std::string& source);

// Each program's judge-side entry, at its path in the package.
inline const char* const validatorEntry = "export/judge_side/validator_entry.cpp";
inline const char* const outputValidatorEntry = "export/judge_side/output_validator_entry.cpp";
inline const char* const cmsCheckerEntry = "export/judge_side/cms_checker_entry.cpp";
inline const char* const generatorEntry = "export/judge_side/generator_entry.cpp";

}  // namespace haul_export
