// The table of export formats. A format is one module with one function that writes its tree
// from the export material; adding a format is adding its module and one row here.
#pragma once

#include <vector>

#include "export/file_tree.h"
#include "export/material.h"

namespace haul_export {

struct ExportFormat {
    const char* name;     // "icpc-legacy": the export is <short name>-<name>/ and .zip
    const char* purpose;  // one line for --help and the README
    FileTree (*write)(const ExportMaterial& material);
};

const std::vector<ExportFormat>& exportFormats();

}  // namespace haul_export
