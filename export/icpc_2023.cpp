// The trees of the 2023-07 draft and of version 2025-09.
#include "export/icpc_2023.h"

#include <yaml-cpp/yaml.h>

#include "export/judge_programs.h"
#include "export/messages.h"
#include "export/placement.h"

namespace haul_export {
namespace {

// A double, so that a limit that is no whole number of mebibytes keeps its fraction in the
// division.
constexpr double bytesPerMebibyte = 1024.0 * 1024.0;

// Builds problem.yaml as nested maps, where each BeginMap needs its EndMap before the next key of
// the outer map. `version` is written as given and is the one value here that does not come from
// the material or a constant.
std::string problemYaml(const ExportMaterial& material, const char* version) {
    const package::ProblemMetadata& metadata = material.problem.metadata;
    const package::ProblemLimits& limits = material.problem.limits;
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "problem_format_version" << YAML::Value << version;
    yaml << YAML::Key << "type" << YAML::Value << "pass-fail";
    yaml << YAML::Key << "name" << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "en" << YAML::Value << metadata.name << YAML::EndMap;
    yaml << YAML::Key << "uuid" << YAML::Value << metadata.uuid;
    yaml << YAML::Key << "credits" << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "authors" << YAML::Value << metadata.author << YAML::EndMap;
    yaml << YAML::Key << "source" << YAML::Value << metadata.source;
    yaml << YAML::Key << "license" << YAML::Value << metadata.license;
    yaml << YAML::Key << "rights_owner" << YAML::Value << metadata.rightsOwner;
    yaml << YAML::Key << "limits" << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "time_limit" << YAML::Value << decimalText(limits.timeLimitSeconds);
    yaml << YAML::Key << "time_multipliers" << YAML::Value << YAML::BeginMap;
    // Both multipliers come from constants and not from the material, so they are the same for
    // every package.
    yaml << YAML::Key << "ac_to_time_limit" << YAML::Value << ratioText(acceptedToTimeLimit);
    yaml << YAML::Key << "time_limit_to_tle" << YAML::Value << ratioText(timeLimitToTooSlow);
    yaml << YAML::EndMap;
    // The material holds bytes and the file takes mebibytes: 268435456 bytes give 256.
    yaml << YAML::Key << "memory" << YAML::Value
         << decimalText(static_cast<double>(limits.memoryLimitBytes) / bytesPerMebibyte);
    yaml << YAML::Key << "output" << YAML::Value
         << decimalText(static_cast<double>(limits.outputLimitBytes) / bytesPerMebibyte);
    yaml << YAML::EndMap;
    yaml << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

// Writes one key with its verdicts as an inline list, so the caller must have a map open. Our
// verdicts are first translated by judgeVerdicts, and the codes written are those of its result.
void verdictList(YAML::Emitter& yaml, const char* key, const std::set<package::Verdict>& verdicts) {
    yaml << YAML::Key << key << YAML::Value << YAML::Flow << YAML::BeginSeq;
    for (JudgeVerdict verdict : judgeVerdicts(verdicts)) yaml << judgeVerdictCode(verdict);
    yaml << YAML::EndSeq;
}

// Each solution's own rule under its folder: with the folder's default, which the rule
// implies, it is exactly our declaration.
std::string submissionsYaml(
    const std::vector<std::pair<std::string, const ExportSolution*>>& placed) {
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    // The keys are paths relative to submissions/, without that prefix.
    for (const auto& [path, solution] : placed) {
        const package::SolutionDeclaration& declaration = solution->declaration;
        yaml << YAML::Key << path << YAML::Value << YAML::BeginMap;
        verdictList(yaml, "permitted", declaration.permitted);
        // An empty required set leaves the key out instead of writing an empty list; "permitted"
        // is written in every case.
        if (!declaration.required.empty()) verdictList(yaml, "required", declaration.required);
        yaml << YAML::EndMap;
    }
    yaml << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

}  // namespace

// Builds the tree that both versions share. FileTree refuses a path it already holds, so two
// solutions placed at one path stop the export, and writeIcpc2025 can add only files that are not
// here yet.
FormatTree icpcRulesTree(const ExportMaterial& material, const char* version) {
    FormatTree result;
    FileTree& tree = result.files;
    tree.add("problem.yaml", problemYaml(material, version));
    tree.add("statement/problem.en.tex", material.statements.latex);
    // The empty prefix puts the test files at the root, so their own paths must already begin with
    // "data/".
    tree.addTree("", material.data);
    tree.addTree("input_validators/haul_validator",
                 programDirectory("haul_validator.cpp", material.validatorSource));
    tree.addTree("output_validator",
                 programDirectory("haul_checker.cpp", material.outputValidatorSource));
    std::vector<std::pair<std::string, const ExportSolution*>> placed;
    // The loop variable has to be a reference: `placed` keeps pointers to these elements, which
    // stay valid because the material is constant and outlives this call.
    for (const ExportSolution& solution : material.solutions) {
        const std::optional<std::string> directory = ruleDirectory(solution.declaration);
        // A solution without a folder gets a line in leftOut and appears neither in the tree nor
        // in submissions.yaml.
        if (!directory) {
            result.leftOut.push_back(ruleLeftOut(solution.declaration));
            continue;
        }
        const std::string path = *directory + "/" + solution.fileName;
        // One path serves both uses: with folder "accepted" and file "haul_scan.cpp" the file goes
        // to "submissions/accepted/haul_scan.cpp", while the rule's key is
        // "accepted/haul_scan.cpp".
        tree.add("submissions/" + path, solution.adaptedSource);
        placed.emplace_back(path, &solution);
    }
    // This follows the loop because the rules describe exactly the solutions that were placed, in
    // the material's order.
    tree.add("submissions/submissions.yaml", submissionsYaml(placed));
    return result;
}

FormatTree writeIcpc2023(const ExportMaterial& material) {
    return icpcRulesTree(material, "2023-07-draft");
}

}  // namespace haul_export
