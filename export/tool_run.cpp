// A tool's failure as the export reports it: the start error, else its output's last line.
#include "export/tool_run.h"

#include <filesystem>
#include <fstream>

#include "export/export_error.h"
#include "export/messages.h"
#include "host/tool_run.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Lines of only blanks are skipped, so a trailing empty line does not hide the message. A file
// that cannot be opened gives an empty string.
std::string lastLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line, last;
    while (std::getline(file, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    }
    return last;
}

}  // namespace

void runTool(const std::vector<std::string>& command, const std::string& directory,
             const std::vector<std::string>& environment) {
    host::ToolCommand tool;
    tool.arguments = command;
    tool.directory = directory;
    tool.environment = environment;
    tool.outputFile = (fs::path(directory) / "tool-output.txt").string();
    const host::ToolResult result = host::runTool(tool);
    if (result.succeeded()) return;
    if (!result.started()) throw ExportError(result.startError);
    // A tool says best what went wrong; one that said nothing is named by how it ended.
    const std::string said = lastLine(tool.outputFile);
    throw ExportError(said.empty() ? host::failureOf(result)
                                   : messages::toolFailed(result.tool, said));
}

}  // namespace haul_export
