// The CMS tree.
#include "export/cms.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "export/cms_task_check.h"

namespace haul_export {
namespace {

constexpr double bytesPerMebibyte = 1024.0 * 1024.0;
// The task's whole score. The samples are a group worth nothing (public, as IOI tasks show
// them); the other tests one group worth the whole score, each test an equal share of it.
// CMS's Sum type would give each test 100/N points, whose sum need not be 100 in floating
// point; a group's score is its points times the share of its tests solved, exactly 100 when
// all are.
constexpr int totalScore = 100;
const char* const groupScoreType = "GroupSum";
// The best submission counts, as at the IOI (CMS's default is the last tokened one).
const char* const bestSubmissionCounts = "max";

std::string taskYaml(const ExportMaterial& material) {
    const package::ProblemMetadata& metadata = material.problem.metadata;
    const package::ProblemLimits& limits = material.problem.limits;
    std::string publicTests;
    for (std::size_t i = 0; i < material.sampleCount; ++i) {
        publicTests += (i > 0 ? "," : "") + std::to_string(i);
    }
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "name" << YAML::Value << metadata.shortName;
    yaml << YAML::Key << "title" << YAML::Value << metadata.name;
    yaml << YAML::Key << "n_input" << YAML::Value << material.originalTests.size();
    yaml << YAML::Key << "time_limit" << YAML::Value << ratioText(limits.timeLimitSeconds);
    yaml << YAML::Key << "memory_limit" << YAML::Value
         << decimalText(static_cast<double>(limits.memoryLimitBytes) / bytesPerMebibyte);
    yaml << YAML::Key << "infile" << YAML::Value << metadata.shortName + ".in";
    yaml << YAML::Key << "outfile" << YAML::Value << metadata.shortName + ".out";
    yaml << YAML::Key << "public_testcases" << YAML::Value << YAML::DoubleQuoted << publicTests;
    yaml << YAML::Key << "primary_language" << YAML::Value << "en";
    yaml << YAML::Key << "total_value" << YAML::Value << totalScore;
    yaml << YAML::Key << "score_mode" << YAML::Value << bestSubmissionCounts;
    yaml << YAML::Key << "score_type" << YAML::Value << groupScoreType;
    const std::size_t tests = material.originalTests.size();
    const std::size_t samples = std::min(material.sampleCount, tests);
    yaml << YAML::Key << "score_type_parameters" << YAML::Value << YAML::BeginSeq;
    if (samples > 0 && samples < tests) {
        yaml << YAML::Flow << YAML::BeginSeq << 0 << samples << YAML::EndSeq;
        yaml << YAML::Flow << YAML::BeginSeq << totalScore << tests - samples << YAML::EndSeq;
    } else {
        yaml << YAML::Flow << YAML::BeginSeq << totalScore << tests << YAML::EndSeq;
    }
    yaml << YAML::EndSeq;
    yaml << YAML::Key << "token_mode" << YAML::Value << "disabled";
    yaml << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

}  // namespace

FormatTree writeCms(const ExportMaterial& material) {
    FormatTree result;
    FileTree& tree = result.files;
    tree.add("task.yaml", taskYaml(material));
    for (std::size_t i = 0; i < material.originalTests.size(); ++i) {
        const OriginalTest& test = material.originalTests[i];
        tree.add("input/input" + std::to_string(i) + ".txt", test.input);
        tree.add("output/output" + std::to_string(i) + ".txt", test.answer);
    }
    tree.add("check/checker", material.buildCmsChecker(), true);
    tree.add("statement/statement.pdf", material.renderStatementPdf());
    checkCmsTask(tree);
    return result;
}

}  // namespace haul_export
