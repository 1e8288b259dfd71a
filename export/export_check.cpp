// The export's checks, run without writing.
#include "export/export_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/adapted_solution.h"
#include "export/export_error.h"
#include "export/formats.h"
#include "export/material.h"
#include "export/messages.h"
#include "package/declarations.h"
#include "package/file_bytes.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) { return package::readWholeFile(path.string()); }

}  // namespace

// Runs in two stages. Problems of single solutions are gathered first, then the whole material is
// loaded once and handed to each format's writer. An error of loadSubmissions is not caught here
// and reaches the caller.
std::vector<ExportProblem> exportProblems(const package::PackageLayout& layout) {
    std::vector<ExportProblem> problems;
    // Every solution's file handling, not only the first that fails.
    for (const package::SolutionDeclaration& declaration :
         package::loadSubmissions(layout.submissions)) {
        if (isLeftOut(declaration)) continue;
        // The .cpp file is looked for first, and the break below ends the search at the first file
        // found. A declaration with neither file adds no line here.
        for (const char* extension : {".cpp", ".py"}) {
            const fs::path source =
                fs::path(layout.solutionSources) / (declaration.name + extension);
            if (!fs::is_regular_file(source)) continue;
            try {
                // The adapted text is dropped; what counts is whether the call throws.
                adaptToStandardStreams(readFile(source), source.string());
            } catch (const ExportError& error) {
                problems.push_back({"", error.what() + messages::redirectionsFix()});
            }
            break;
        }
    }
    std::optional<ExportMaterial> material;
    try {
        material = loadMaterial(layout);
    } catch (const std::exception& error) {
        // A solution's file handling is named above already.
        if (problems.empty()) problems.push_back({"", error.what()});
        // The writers need the material, so no format can be tried without it.
        return problems;
    }
    for (const ExportFormat& format : exportFormats()) {
        try {
            // The returned tree is discarded. A limit that cannot be stated skips this format, and
            // the loop goes on to the next one.
            format.write(*material);
        } catch (const LimitNotStated& error) {
            problems.push_back(
                {format.name, messages::formatSkipped(format.name, layout.problem, error.what())});
        } catch (const ExportError& error) {
            problems.push_back({"", std::string(format.name) + ": " + error.what()});
        }
    }
    return problems;
}

}  // namespace haul_export
