// The ICPC package format, version 2025-09 (BAPCtools): the tree of icpc_2023.h, and
//   solution/solution.en.tex          the solution description as slides
//   generators/generators.yaml        how each test is made (export/generators_yaml.h)
//   generators/haul_generator/        our generator, one source file
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

FormatTree writeIcpc2025(const ExportMaterial& material);

}  // namespace haul_export
