// A solution of the file-based form adapted to a judge that runs it on standard input and
// output: the statements that redirect standard input from "haul.in" and standard output to
// "haul.out" are blanked, line by line, and nothing else changes, so every other line keeps its
// number (the limit checks still name their own line).
//
// C++ (".cpp"): each statement that calls freopen, from its first line to its end (the ";" of
// a plain statement, the closing "}" of an if statement and its block). Python (".py"): each
// line that assigns sys.stdin or sys.stdout. The redirections must be exactly one of standard
// input from "haul.in" and one of standard output to "haul.out".
#pragma once

#include <string>

namespace haul_export {

// Throws ExportError naming `fileName` when the source is of another language or its
// redirections are not the two above.
std::string adaptToStandardStreams(const std::string& source, const std::string& fileName);

}  // namespace haul_export
