// The ICPC/Kattis problem package format, legacy version (Kattis, problemtools):
//   problem.yaml                          metadata, validation: custom, time_multiplier and
//                                         time_safety_margin (the format states no time limit)
//   problem_statement/problem.en.tex      the statement, \problemname first
//   data/sample/, data/secret/            NNN.in (LF) with NNN.ans
//   input_validators/haul_validator/      our validator, one source file
//   output_validators/haul_checker/       our checker's judgement, one source file
//   submissions/<verdict>/NAME.cpp        the adapted solutions that a folder fits
#pragma once

#include "export/file_tree.h"
#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

// The format's tree. A folder names the one verdict of a submission's failing tests
// (export/placement.h); a solution that no folder fits is left out, with a line saying so.
// Throws ExportError when the time limit is not the one a judge computes (1 s).
FormatTree writeIcpcLegacy(const ExportMaterial& material);

// The same tree without the time-limit check, for formats that state their limit themselves.
FormatTree icpcLegacyTree(const ExportMaterial& material);

}  // namespace haul_export
