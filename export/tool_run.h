// Running a tool of the machine that the export needs to make a file: the C++ compiler for the
// prebuilt checker of CMS, pdflatex for the statement's PDF.
#pragma once

#include <string>
#include <vector>

namespace haul_export {

// Runs `command` (the program is looked up on the path) in `directory` with `environment`
// ("NAME=value") in place of ours, standard input empty and its output kept in
// `directory`/tool-output.txt. Throws ExportError naming the tool and why it could not be
// started, or the last line of its output when it ends other than with exit code 0.
void runTool(const std::vector<std::string>& command, const std::string& directory,
             const std::vector<std::string>& environment = {});

}  // namespace haul_export
