// The legacy ICPC/Kattis tree.
#include "export/icpc_legacy.h"

#include <yaml-cpp/yaml.h>

#include "export/export_error.h"
#include "export/judge_programs.h"
#include "export/messages.h"
#include "export/placement.h"

namespace haul_export {
namespace {

// A double, so the divisions below keep fractions: 1572864 bytes give 1.5, where integer division
// would give 1.
constexpr double bytesPerMebibyte = 1024.0 * 1024.0;

// A legacy judge sets the limit to max(1 s, slowest accepted run x time_multiplier) in whole
// seconds; with our rule (the slowest accepted run at most half the limit) and a multiplier of
// 2 that is 1 s exactly when our limit is 1 s.
constexpr double computedTimeLimit = 1.0;

// Goes through the emitter rather than joined strings, so a metadata value holding a colon or a
// quote is escaped and stays one scalar.
std::string problemYaml(const ExportMaterial& material) {
    const package::ProblemMetadata& metadata = material.problem.metadata;
    const package::ProblemLimits& limits = material.problem.limits;
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "problem_format_version" << YAML::Value << "legacy";
    yaml << YAML::Key << "name" << YAML::Value << metadata.name;
    yaml << YAML::Key << "uuid" << YAML::Value << metadata.uuid;
    yaml << YAML::Key << "author" << YAML::Value << metadata.author;
    yaml << YAML::Key << "source" << YAML::Value << metadata.source;
    yaml << YAML::Key << "license" << YAML::Value << metadata.license;
    yaml << YAML::Key << "rights_owner" << YAML::Value << metadata.rightsOwner;
    yaml << YAML::Key << "validation" << YAML::Value << "custom";
    yaml << YAML::Key << "limits" << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "time_multiplier" << YAML::Value << ratioText(acceptedToTimeLimit);
    yaml << YAML::Key << "time_safety_margin" << YAML::Value << ratioText(timeLimitToTooSlow);
    // The format counts memory and output in MiB while our limits are in bytes: 268435456 bytes
    // become 256.
    yaml << YAML::Key << "memory" << YAML::Value
         << decimalText(static_cast<double>(limits.memoryLimitBytes) / bytesPerMebibyte);
    yaml << YAML::Key << "output" << YAML::Value
         << decimalText(static_cast<double>(limits.outputLimitBytes) / bytesPerMebibyte);
    yaml << YAML::EndMap;
    yaml << YAML::EndMap;
    // The emitter ends without a line end after the outer map, so one is added; the copy into a
    // string also outlives the emitter's buffer.
    return std::string(yaml.c_str()) + "\n";
}

}  // namespace

FormatTree icpcLegacyTree(const ExportMaterial& material) {
    FormatTree result;
    // An alias into the result, so everything added through it is returned along with the leftOut
    // lines.
    FileTree& tree = result.files;
    tree.add("problem.yaml", problemYaml(material));
    tree.add("problem_statement/problem.en.tex", material.statements.latex);
    // The empty prefix adds the tests at the package root, so their own paths must already begin
    // with data/.
    tree.addTree("", material.data);
    tree.addTree("input_validators/haul_validator",
                 programDirectory("haul_validator.cpp", material.validatorSource));
    tree.addTree("output_validators/haul_checker",
                 programDirectory("haul_checker.cpp", material.outputValidatorSource));
    for (const ExportSolution& solution : material.solutions) {
        // Each solution ends either in the tree or in leftOut; the directory may be dereferenced
        // only after the check below.
        const std::optional<std::string> directory = legacyDirectory(solution.declaration);
        if (!directory) {
            result.leftOut.push_back(legacyLeftOut(solution.declaration));
            continue;
        }
        tree.add("submissions/" + *directory + "/" + solution.fileName, solution.adaptedSource);
    }
    return result;
}

FormatTree writeIcpcLegacy(const ExportMaterial& material) {
    // Checked before anything is built, so a refused export yields no tree. The exact comparison
    // is sound because 1.0 has an exact double form. With a limit of 2 s and a slowest accepted
    // run of 0.4 s, a judge would compute max(1, 0.8) = 1 s, not 2 s.
    if (material.problem.limits.timeLimitSeconds != computedTimeLimit) {
        throw LimitNotStated(messages::legacyTimeLimit(
            decimalText(material.problem.limits.timeLimitSeconds), ratioText(acceptedToTimeLimit)));
    }
    return icpcLegacyTree(material);
}

}  // namespace haul_export
