// Running a tool of the machine that the export needs to make a file: the C++ compiler for the
// prebuilt checker of CMS, pdflatex for the statement's PDF.
#pragma once

#include <string>
#include <vector>

namespace haul_export {

// Runs `command` (the program is looked up on the path) in `directory` with `environment`
// ("NAME=value") added to ours, standard input empty and its output kept in
// `directory`/tool-output.txt. Throws ExportError naming the tool and the last line of its
// output when it cannot be started or ends other than with exit code 0.
void runTool(const std::vector<std::string>& command, const std::string& directory,
             const std::vector<std::string>& environment = {});

// A fresh directory of our own under the system's temporary directory, removed with the object.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace haul_export
