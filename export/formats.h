// The table of export formats. A format is one module with one function that writes its tree
// from the export material; adding a format is adding its module and one row here.
#pragma once

#include <vector>

#include "export/file_tree.h"
#include "export/material.h"

namespace haul_export {

// What a format writes: its tree, and a line for each solution it leaves out (a format
// without a folder for it), which `runner export` prints.
struct FormatTree {
    FileTree files;
    std::vector<std::string> leftOut;
};

struct ExportFormat {
    const char* name;     // "icpc-legacy": the export is <short name>-<name>/ and .zip
    const char* purpose;  // one line for --help and the README
    FormatTree (*write)(const ExportMaterial& material);
};

const std::vector<ExportFormat>& exportFormats();

}  // namespace haul_export
