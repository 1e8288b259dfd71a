// Every text of the package's declarations and test manifest: what is wrong in problem.yaml,
// submissions.yaml or the manifest.
#pragma once

#include <cstdio>
#include <string>

namespace package::messages {

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Declarations and test set.
inline std::string cannotReadFile(const std::string& path) { return "cannot read " + path; }
inline std::string badYaml(const std::string& file, const std::string& what) {
    return file + ": not valid YAML: " + what;
}
inline std::string missingKey(const std::string& file, const std::string& key) {
    return file + ": missing " + key;
}
inline std::string notAPositiveNumber(const std::string& file, const std::string& key) {
    return file + ": " + key + " is not a positive number";
}
inline std::string noSolutionsDeclared(const std::string& file) {
    return file + ": declares no solution (expected a map from solution name to its verdicts)";
}
inline std::string badSolutionName(const std::string& file, const std::string& name) {
    return file + ": " + quoted(name) + " is not a program name (letters, digits, '_', '-', '.')";
}
inline std::string declaredTwice(const std::string& file, const std::string& name) {
    return file + ": " + name + " is declared twice";
}
inline std::string notAMap(const std::string& file, const std::string& name) {
    return file + ": " + name + ": expected a map with permitted and required";
}
inline std::string unknownKey(const std::string& file, const std::string& name,
                              const std::string& key) {
    return file + ": " + name + ": unknown key " + quoted(key) + " (known: permitted, required)";
}
inline std::string notAVerdictList(const std::string& file, const std::string& name,
                                   const std::string& key) {
    return file + ": " + name + ": " + key + " is not a list of verdicts";
}
inline std::string unknownVerdict(const std::string& file, const std::string& name,
                                  const std::string& code) {
    return file + ": " + name + ": unknown verdict " + quoted(code) +
           " (known: AC, WA, PE, TLE, MLE, RTE)";
}
inline std::string nothingPermitted(const std::string& file, const std::string& name) {
    return file + ": " + name + ": permits no verdict";
}
inline std::string requiredNotPermitted(const std::string& file, const std::string& name,
                                        const std::string& code) {
    return file + ": " + name + ": requires " + code + " but does not permit it";
}
inline std::string badManifestLine(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": expected a test number, a tab and the plan line";
}
inline std::string missingTestFile(const std::string& path) { return "missing test file " + path; }
inline std::string emptyTestSet(const std::string& file) { return file + ": lists no test"; }

}  // namespace package::messages
