// The DOMjudge tree.
#include "export/domjudge.h"

#include "export/export_error.h"
#include "export/icpc_legacy.h"
#include "export/messages.h"

namespace haul_export {

FileTree writeDomjudge(const ExportMaterial& material) {
    // DOMjudge takes the time limit from its own files, so the legacy limit check does not apply.
    FileTree tree = icpcLegacyTree(material);
    const std::string timeLimit = decimalText(material.problem.limits.timeLimitSeconds);
    const std::string& name = material.problem.metadata.name;
    // An ini value between double quotes may hold any sign but a double quote or a line end.
    if (name.find_first_of("\"\r\n") != std::string::npos) {
        throw ExportError(messages::nameNotForIni(name));
    }
    tree.add(".timelimit", timeLimit + "\n");
    tree.add("domjudge-problem.ini", "name = \"" + name + "\"\ntimelimit = " + timeLimit + "\n");
    tree.add("problem.html", material.statements.html);
    return tree;
}

}  // namespace haul_export
