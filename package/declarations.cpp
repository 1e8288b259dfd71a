// Reading problem.yaml and submissions.yaml with yaml-cpp.
#include "package/declarations.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "package/messages.h"

namespace package {
namespace {

constexpr std::uint64_t bytesPerMebibyte = 1024 * 1024;
constexpr double defaultOutputLimitMebibytes = 64;

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DeclarationError(messages::cannotReadFile(path));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

YAML::Node parseYaml(const std::string& yamlText, const std::string& fileName) {
    try {
        return YAML::Load(yamlText);
    } catch (const YAML::Exception& error) {
        throw DeclarationError(messages::badYaml(fileName, error.what()));
    }
}

double positiveNumber(const YAML::Node& node, const std::string& fileName, const std::string& key) {
    double value = 0;
    try {
        value = node.as<double>();
    } catch (const YAML::Exception&) {
        throw DeclarationError(messages::notAPositiveNumber(fileName, key));
    }
    if (!std::isfinite(value) || value <= 0) {
        throw DeclarationError(messages::notAPositiveNumber(fileName, key));
    }
    return value;
}

std::uint64_t mebibytes(double value, const std::string& fileName, const std::string& key) {
    // Far beyond any machine, and keeps the conversion to bytes defined.
    constexpr double largestMebibytes = 1024.0 * 1024.0 * 1024.0;
    if (value > largestMebibytes)
        throw DeclarationError(messages::notAPositiveNumber(fileName, key));
    return static_cast<std::uint64_t>(value * bytesPerMebibyte);
}

std::set<Verdict> verdictList(const YAML::Node& node, const std::string& fileName,
                              const std::string& solution, const std::string& key) {
    if (!node.IsSequence())
        throw DeclarationError(messages::notAVerdictList(fileName, solution, key));
    std::set<Verdict> verdicts;
    for (const YAML::Node& item : node) {
        if (!item.IsScalar())
            throw DeclarationError(messages::notAVerdictList(fileName, solution, key));
        std::string code = item.Scalar();
        std::optional<Verdict> verdict = parseDeclarableVerdict(code);
        if (!verdict) throw DeclarationError(messages::unknownVerdict(fileName, solution, code));
        verdicts.insert(*verdict);
    }
    return verdicts;
}

// A solution name is a file name in the solutions folder, never a path out of it.
bool isPlainProgramName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

ProblemLimits parseProblemLimits(const std::string& yamlText, const std::string& fileName) {
    YAML::Node root = parseYaml(yamlText, fileName);
    if (!root.IsMap() || !root["limits"] || !root["limits"].IsMap()) {
        throw DeclarationError(messages::missingKey(fileName, "limits"));
    }
    YAML::Node limits = root["limits"];
    if (!limits["time_limit"])
        throw DeclarationError(messages::missingKey(fileName, "limits.time_limit"));
    if (!limits["memory"]) throw DeclarationError(messages::missingKey(fileName, "limits.memory"));

    ProblemLimits result;
    result.timeLimitSeconds = positiveNumber(limits["time_limit"], fileName, "limits.time_limit");
    result.memoryLimitBytes = mebibytes(positiveNumber(limits["memory"], fileName, "limits.memory"),
                                        fileName, "limits.memory");
    double outputMebibytes = limits["output"]
                                 ? positiveNumber(limits["output"], fileName, "limits.output")
                                 : defaultOutputLimitMebibytes;
    result.outputLimitBytes = mebibytes(outputMebibytes, fileName, "limits.output");
    if (limits["processes"]) {
        double processes = positiveNumber(limits["processes"], fileName, "limits.processes");
        if (processes != std::floor(processes) || processes > 4096)
            throw DeclarationError(messages::notAPositiveNumber(fileName, "limits.processes"));
        result.processes = static_cast<int>(processes);
    }
    return result;
}

ProblemDeclaration parseProblem(const std::string& yamlText, const std::string& fileName) {
    ProblemDeclaration problem;
    problem.limits = parseProblemLimits(yamlText, fileName);
    YAML::Node root = parseYaml(yamlText, fileName);
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &problem.metadata.name},
        {"short_name", &problem.metadata.shortName},
        {"uuid", &problem.metadata.uuid},
        {"author", &problem.metadata.author},
        {"source", &problem.metadata.source},
        {"license", &problem.metadata.license},
        {"rights_owner", &problem.metadata.rightsOwner},
    };
    for (const auto& [key, target] : texts) {
        if (root[key] && root[key].IsScalar()) *target = root[key].Scalar();
    }
    return problem;
}

ProblemDeclaration loadProblem(const std::string& path) {
    return parseProblem(readWholeFile(path), path);
}

ProblemLimits loadProblemLimits(const std::string& path) {
    return parseProblemLimits(readWholeFile(path), path);
}

std::vector<SolutionDeclaration> parseSubmissions(const std::string& yamlText,
                                                  const std::string& fileName) {
    YAML::Node root = parseYaml(yamlText, fileName);
    if (!root.IsMap() || root.size() == 0)
        throw DeclarationError(messages::noSolutionsDeclared(fileName));

    std::vector<SolutionDeclaration> declarations;
    std::set<std::string> seen;
    for (const auto& entry : root) {
        SolutionDeclaration declaration;
        declaration.name = entry.first.as<std::string>();
        if (!isPlainProgramName(declaration.name)) {
            throw DeclarationError(messages::badSolutionName(fileName, declaration.name));
        }
        if (!seen.insert(declaration.name).second) {
            throw DeclarationError(messages::declaredTwice(fileName, declaration.name));
        }
        const YAML::Node& body = entry.second;
        if (!body.IsMap()) throw DeclarationError(messages::notAMap(fileName, declaration.name));
        for (const auto& field : body) {
            std::string key = field.first.as<std::string>();
            if (key != "permitted" && key != "required") {
                throw DeclarationError(messages::unknownKey(fileName, declaration.name, key));
            }
        }
        if (body["permitted"]) {
            declaration.permitted =
                verdictList(body["permitted"], fileName, declaration.name, "permitted");
        } else {
            for (Verdict verdict : allVerdicts) {
                if (verdict != Verdict::CheckerFailure) declaration.permitted.insert(verdict);
            }
        }
        if (body["required"]) {
            declaration.required =
                verdictList(body["required"], fileName, declaration.name, "required");
        }
        if (declaration.permitted.empty()) {
            throw DeclarationError(messages::nothingPermitted(fileName, declaration.name));
        }
        for (Verdict verdict : declaration.required) {
            if (!declaration.permitted.count(verdict)) {
                throw DeclarationError(messages::requiredNotPermitted(fileName, declaration.name,
                                                                      verdictCode(verdict)));
            }
        }
        declarations.push_back(declaration);
    }
    return declarations;
}

std::vector<SolutionDeclaration> loadSubmissions(const std::string& path) {
    return parseSubmissions(readWholeFile(path), path);
}

}  // namespace package
