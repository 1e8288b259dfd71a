// The DOMjudge tree.
#include "export/domjudge.h"

#include "export/export_error.h"
#include "export/icpc_legacy.h"
#include "export/messages.h"

namespace haul_export {

FormatTree writeDomjudge(const ExportMaterial& material) {
    // DOMjudge takes the time limit from its own files, so the legacy limit check does not apply.
    FormatTree result = icpcLegacyTree(material);
    FileTree& tree = result.files;
    const std::string timeLimit = decimalText(material.problem.limits.timeLimitSeconds);
    const package::ProblemMetadata& metadata = material.problem.metadata;
    // An ini value between double quotes may hold any sign but a double quote or a line end.
    if (metadata.name.find_first_of("\"\r\n") != std::string::npos) {
        throw ExportError(messages::nameNotForIni(metadata.name));
    }
    tree.add(".timelimit", timeLimit + "\n");
    tree.add("domjudge-problem.ini", "name = \"" + metadata.name + "\"\ntimelimit = " + timeLimit +
                                         "\nexternalid = " + metadata.shortName +
                                         "\nshort-name = " + metadata.shortName + "\n");
    tree.add("problem.html", material.statements.html);
    return result;
}

}  // namespace haul_export
