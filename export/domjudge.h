// DOMjudge's problem zip: the legacy tree (icpc_legacy.h), and
//   .timelimit             the time limit in seconds
//   domjudge-problem.ini   name, timelimit, externalid and short-name (without these two,
//                          DOMjudge names the problem after the zip's file name)
//   problem.html           the statement as a page
// A solution that no legacy folder fits (it is permitted more than one failing verdict) goes
// to the folder of the verdict it requires, and its source ends with a line
// "@EXPECTED_RESULTS@: ..." in a comment, listing every failing verdict it is permitted:
// DOMjudge takes a submission's expected results from that line before its folder.
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

FormatTree writeDomjudge(const ExportMaterial& material);

// The source with its expected results appended as the last line, in the language's comment.
std::string withExpectedResults(const std::string& source, const std::string& fileName,
                                const std::vector<std::string>& results);

}  // namespace haul_export
