// The DOMjudge tree.
#include "export/domjudge.h"

#include "export/export_error.h"
#include "export/icpc_legacy.h"
#include "export/messages.h"
#include "export/placement.h"

namespace haul_export {

std::string withExpectedResults(const std::string& source, const std::string& fileName,
                                const std::vector<std::string>& results) {
    const bool python = fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, ".py") == 0;
    std::string line = python ? "# " : "// ";
    line += "@EXPECTED_RESULTS@: ";
    for (std::size_t i = 0; i < results.size(); ++i) line += (i > 0 ? ", " : "") + results[i];
    const bool endsLine = source.empty() || source.back() == '\n';
    return source + (endsLine ? "" : "\n") + line + "\n";
}

FormatTree writeDomjudge(const ExportMaterial& material) {
    // DOMjudge takes the time limit from its own files, so the legacy limit check does not apply.
    FormatTree result = icpcLegacyTree(
        material,
        [](const ExportSolution& solution, std::string& source) -> std::optional<std::string> {
            const package::SolutionDeclaration& declaration = solution.declaration;
            const std::set<JudgeVerdict> required = judgeVerdicts(declaration.required);
            const std::vector<std::string> results = domjudgeExpectedResults(declaration);
            if (required.size() != 1 || results.empty()) return std::nullopt;
            package::SolutionDeclaration alone = declaration;
            alone.permitted = {package::Verdict::Accepted, *declaration.required.begin()};
            source = withExpectedResults(source, solution.fileName, results);
            return legacyDirectory(alone);
        });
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
