// The ICPC problem package format, 2023-07 draft:
//   problem.yaml                          problem_format_version: 2023-07-draft, type, name,
//                                         uuid, credits, source, license, rights_owner, limits
//                                         (time_limit, time_multipliers, memory, output)
//   statement/problem.en.md               the statement, without title (the name is in
//                                         problem.yaml), headings "## X {-}"
//   data/sample/, data/secret/            NNN.in (LF) with NNN.ans
//   input_validators/haul_validator/      our validator, built by its `build`
//   output_validator/                     the one output validator: our checker's judgement
//   submissions/<verdict>/NAME.cpp        the adapted solutions, and submissions.yaml with
//                                         every solution's permitted and required verdicts
#pragma once

#include "export/file_tree.h"
#include "export/material.h"

namespace haul_export {

FileTree writeIcpc2023(const ExportMaterial& material);

}  // namespace haul_export
