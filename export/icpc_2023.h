// The ICPC package format of the 2023-07 draft, and of version 2025-09, which completed it: the
// same tree, told apart by problem_format_version.
//   problem.yaml                      type, name, uuid, credits, source, license, rights_owner,
//                                     limits (time_limit, time_multipliers, memory, output)
//   statement/problem.en.tex          the statement: one file per language, LaTeX, which every
//                                     tool of these versions reads
//   data/sample/, data/secret/        NNN.in (LF) with NNN.ans
//   input_validators/haul_validator/  our validator, one source file
//   output_validator/                 our checker's judgement: the one program, one source file
//   submissions/<folder>/NAME.cpp     the adapted solutions (export/placement.h)
//   submissions/submissions.yaml      each solution's permitted and required verdicts, ours
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

// `version` is the value of problem_format_version: "2023-07-draft" or "2025-09".
FormatTree icpcRulesTree(const ExportMaterial& material, const char* version);

FormatTree writeIcpc2023(const ExportMaterial& material);

}  // namespace haul_export
