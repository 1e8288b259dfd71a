// DOMjudge's problem zip: the legacy tree (icpc_legacy.h), and
//   .timelimit             the time limit in seconds
//   domjudge-problem.ini   name, timelimit, externalid and short-name (without these two,
//                          DOMjudge names the problem after the zip's file name)
//   problem.html           the statement as a page
// DOMjudge expects of a jury submission the one result its folder names (an "@EXPECTED_RESULTS@"
// line in the source is cut down to the folder's result on import), so a solution that no
// legacy folder fits is left out here too.
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

FormatTree writeDomjudge(const ExportMaterial& material);

}  // namespace haul_export
