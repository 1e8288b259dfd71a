// The legacy ICPC/Kattis tree.
#include "export/icpc_legacy.h"

#include <yaml-cpp/yaml.h>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

constexpr double bytesPerMebibyte = 1024.0 * 1024.0;

// A legacy judge sets the limit to max(1 s, slowest accepted run x time_multiplier) in whole
// seconds; with our rule (the slowest accepted run at most half the limit) and a multiplier of
// 2 that is 1 s exactly when our limit is 1 s.
constexpr double computedTimeLimit = 1.0;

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
    yaml << YAML::Key << "memory" << YAML::Value
         << decimalText(static_cast<double>(limits.memoryLimitBytes) / bytesPerMebibyte);
    yaml << YAML::Key << "output" << YAML::Value
         << decimalText(static_cast<double>(limits.outputLimitBytes) / bytesPerMebibyte);
    yaml << YAML::EndMap;
    yaml << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

// The directory of a solution, once its first failure agrees with it.
std::string checkedDirectory(const ExportMaterial& material, const ExportSolution& solution) {
    const package::SolutionDeclaration& declaration = solution.declaration;
    const JudgeVerdict verdict = directoryVerdict(declaration);
    const std::string directory = verdictDirectory(declaration);
    if (verdict == JudgeVerdict::Accepted) return directory;
    std::set<JudgeVerdict> open = judgeVerdicts(declaration.permitted);
    open.erase(JudgeVerdict::Accepted);
    open.erase(verdict);
    // Only the directory's verdict besides AC is permitted: our runner's proof that the
    // solution is as declared fixes its first failure.
    if (open.empty()) return directory;
    const std::optional<FirstFailure> failure = material.firstFailure(declaration);
    if (!failure) throw ExportError(messages::neverFails(declaration.name));
    if (failure->verdict != verdict) {
        throw ExportError(messages::firstFailureDiffers(declaration.name, failure->test,
                                                        judgeVerdictCode(failure->verdict),
                                                        directory, judgeVerdictCode(verdict)));
    }
    return directory;
}

}  // namespace

FileTree icpcLegacyTree(const ExportMaterial& material) {
    FileTree tree;
    tree.add("problem.yaml", problemYaml(material));
    tree.add("problem_statement/problem.en.tex", material.statements.latex);
    tree.addTree("", material.data);
    tree.addTree("input_validators/haul_validator", material.validatorProgram);
    tree.addTree("output_validators/haul_checker", material.checkerProgram);
    for (const ExportSolution& solution : material.solutions) {
        tree.add("submissions/" + checkedDirectory(material, solution) + "/" + solution.fileName,
                 solution.adaptedSource);
    }
    return tree;
}

FileTree writeIcpcLegacy(const ExportMaterial& material) {
    if (material.problem.limits.timeLimitSeconds != computedTimeLimit) {
        throw LimitNotStated(messages::legacyTimeLimit(
            decimalText(material.problem.limits.timeLimitSeconds), ratioText(acceptedToTimeLimit)));
    }
    return icpcLegacyTree(material);
}

}  // namespace haul_export
