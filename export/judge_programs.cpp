// Assembling the judge-built program directories and their build scripts.
#include "export/judge_programs.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

std::string readSource(const fs::path& root, const std::string& path) {
    std::ifstream file(root / path, std::ios::binary);
    if (!file) throw ExportError(messages::cannotRead((root / path).string()));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The files that `#include "..."` lines name, as paths inside the package: from the package
// root (the include path the build script gives) or beside the including file.
std::vector<std::string> quotedIncludes(const std::string& text, const std::string& path,
                                        const fs::path& root) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        const std::size_t open = line.find('"', at);
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;  // a system header <...>
        const std::string name = line.substr(open + 1, close - open - 1);
        const std::string beside =
            (fs::path(path).parent_path() / name).lexically_normal().generic_string();
        if (fs::is_regular_file(root / name)) {
            found.push_back(fs::path(name).lexically_normal().generic_string());
        } else if (fs::is_regular_file(root / beside)) {
            found.push_back(beside);
        } else {
            throw ExportError(messages::includeNotFound(path, name));
        }
    }
    return found;
}

std::string buildScript(const char* what, const std::vector<std::string>& sources) {
    std::string script =
        "#!/bin/sh\n"
        "# Builds the haul " +
        std::string(what) +
        " as one static program, ./run, from the\n"
        "# sources below, at their paths in the haul package; a judge runs this script in the\n"
        "# program's directory and then runs ./run.\n"
        "set -e\n"
        "cd \"$(dirname \"$0\")\"\n"
        "g++ -std=c++17 -O2 -static -I. -o run";
    for (const std::string& source : sources) script += " \\\n    " + source;
    return script + "\n";
}

FileTree program(const char* what, const std::string& entry, const std::vector<std::string>& listed,
                 const std::string& packageRoot) {
    const fs::path root = packageRoot;
    std::vector<std::string> sources{entry};
    sources.insert(sources.end(), listed.begin(), listed.end());

    FileTree tree;
    std::set<std::string> copied;
    std::vector<std::string> pending = sources;
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        if (!copied.insert(path).second) continue;
        std::string text = readSource(root, path);
        for (const std::string& header : quotedIncludes(text, path, root))
            pending.push_back(header);
        tree.add(path, std::move(text));
    }
    tree.add("build", buildScript(what, sources), true);
    return tree;
}

}  // namespace

JudgeSources loadJudgeSources(const std::string& listPath) {
    std::ifstream list(listPath, std::ios::binary);
    if (!list) throw ExportError(messages::cannotRead(listPath));
    JudgeSources sources;
    int lineNumber = 0;
    for (std::string line; std::getline(list, line);) {
        ++lineNumber;
        if (line.empty()) continue;
        const std::size_t space = line.find(' ');
        const std::string role = line.substr(0, space);
        const std::string path = space == std::string::npos ? "" : line.substr(space + 1);
        if (path.empty() || (role != "validator" && role != "checker")) {
            throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
        }
        (role == "validator" ? sources.validator : sources.checker).push_back(path);
    }
    if (sources.validator.empty() || sources.checker.empty()) {
        throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
    }
    return sources;
}

FileTree validatorProgram(const JudgeSources& sources, const std::string& packageRoot) {
    return program("input validator", validatorEntry, sources.validator, packageRoot);
}

FileTree checkerProgram(const JudgeSources& sources, const std::string& packageRoot) {
    return program("output validator", outputValidatorEntry, sources.checker, packageRoot);
}

}  // namespace haul_export
