// The 2025-09 tree: the 2023-07 tree under its own version, the solution description (one file
// per language; LaTeX, the form BAPCtools builds the solution slides from), and the generator
// with the description of the test set, which BAPCtools regenerates the tests from.
#include "export/icpc_2025.h"

#include "export/export_error.h"
#include "export/generators_yaml.h"
#include "export/icpc_2023.h"
#include "export/messages.h"
#include "export/placement.h"

namespace haul_export {
namespace {

// The solution that writes the answers, as the package's own answers are written, at its place
// under submissions/.
std::string answerWriterPath(const ExportMaterial& material) {
    for (const ExportSolution& solution : material.solutions) {
        if (!solution.declaration.writesAnswers) continue;
        const std::optional<std::string> directory = ruleDirectory(solution.declaration);
        if (directory) return "/submissions/" + *directory + "/" + solution.fileName;
    }
    throw ExportError(messages::noAnswerWriter());
}

}  // namespace

FormatTree writeIcpc2025(const ExportMaterial& material) {
    FormatTree result = icpcRulesTree(material, "2025-09");
    result.files.add("solution/solution.en.tex", material.solutionSlides);
    result.files.add("generators/generators.yaml",
                     generatorsYaml(material.originalTests, material.sampleCount,
                                    answerWriterPath(material)));
    // A program directory of one source file: the program's name is the directory's.
    result.files.add(std::string("generators/") + generatorProgramName + "/" +
                         generatorProgramName + ".cpp",
                     material.generatorSource);
    return result;
}

}  // namespace haul_export
