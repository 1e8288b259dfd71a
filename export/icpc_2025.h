// The ICPC package format, version 2025-09 (BAPCtools; the tree is described in icpc_2023.h).
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

FormatTree writeIcpc2025(const ExportMaterial& material);

}  // namespace haul_export
