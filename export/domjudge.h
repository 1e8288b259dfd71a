// DOMjudge's problem zip: the legacy ICPC tree, which DOMjudge imports, plus what DOMjudge reads
// beyond it:
//   .timelimit             the time limit in seconds
//   domjudge-problem.ini   the problem's name and time limit
//   problem.html           the statement as one HTML page
#pragma once

#include "export/file_tree.h"
#include "export/material.h"

namespace haul_export {

FileTree writeDomjudge(const ExportMaterial& material);

}  // namespace haul_export
