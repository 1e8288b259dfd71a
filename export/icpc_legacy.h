// The ICPC/Kattis problem package format, legacy version (Kattis; DOMjudge's "legacy-icpc"):
//   problem.yaml                          metadata, validation: custom, time_multiplier and
//                                         time_safety_margin (the format states no time limit)
//   problem_statement/problem.en.tex      the statement, \problemname first
//   data/sample/, data/secret/            NNN.in (LF) with NNN.ans
//   input_validators/haul_validator/      our validator, built by its `build`
//   output_validators/haul_checker/       our checker's judgement, built by its `build`
//   submissions/<verdict>/NAME.cpp        the adapted solutions
#pragma once

#include "export/file_tree.h"
#include "export/material.h"

namespace haul_export {

// The format's tree. A legacy judge files a submission under one directory and takes its
// verdict from its first failing test, so each solution that is not accepted must fail first
// with the verdict of its directory: where its permitted verdicts leave that open, the built
// solution is run on the tests in order to see it. Throws ExportError when a solution fails
// first otherwise, or when the time limit is not the one a judge computes (1 s).
FileTree writeIcpcLegacy(const ExportMaterial& material);

// The same tree without the time-limit check, for formats that state their limit themselves.
FileTree icpcLegacyTree(const ExportMaterial& material);

}  // namespace haul_export
