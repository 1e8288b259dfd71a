// The 2025-09 tree: the 2023-07 tree under its own version, and the solution description
// (one file per language; LaTeX, the form BAPCtools builds the solution slides from).
#include "export/icpc_2025.h"

#include "export/icpc_2023.h"

namespace haul_export {

FormatTree writeIcpc2025(const ExportMaterial& material) {
    FormatTree result = icpcRulesTree(material, "2025-09");
    result.files.add("solution/solution.en.tex", material.solutionSlides);
    return result;
}

}  // namespace haul_export
