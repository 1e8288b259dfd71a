// The test set as a generator description (generators/generators.yaml of the 2025-09 format,
// as BAPCtools reads it), made from the plan lines of the manifest, so that a judge's tool
// regenerates every test as exported and searches for more of the same families:
//   solution: the solution that writes the answers (the one permitted AC alone)
//   data: sample: the statement's samples; secret: the other tests, by their ids ("003")
// A hand-written test ("manual FILE") is given as its bytes (`in:`, the judge's LF form); a
// generated one ("gen ...") as the command of the generator program `haul_generator`
// (export/judge_side/generator_entry.cpp): "fixed" as it is, "random" and "residue" with
// "{seed}" before the plan's seed, which the tool fills in.
#pragma once

#include <string>
#include <vector>

#include "export/material.h"

namespace haul_export {

// The generator program's name in the description and its file under generators/.
inline const char* const generatorProgramName = "haul_generator";

// `answerWriter` is the solution's path in the package ("/submissions/accepted/haul_scan.cpp").
// Throws ExportError for a plan line that is neither a hand-written test nor one of the
// generator's modes, so that every test has its rule.
std::string generatorsYaml(const std::vector<OriginalTest>& tests, std::size_t sampleCount,
                           const std::string& answerWriter);

}  // namespace haul_export
