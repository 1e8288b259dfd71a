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

// How one program is put together: its entry, our sources beside it, and for the output
// validator our checker's own program source, whose main the entry calls under another name.
struct Recipe {
    const char* what = "";
    std::string entry;
    std::vector<std::string> sources;
    std::vector<std::string> renamedMainSources;
    const char* renamedMain = "";
    const char* linkOptions = "";
};

std::string buildScript(const Recipe& recipe) {
    std::string script =
        "#!/bin/sh\n"
        "# Builds the haul " +
        std::string(recipe.what) +
        " as one static program, ./run, from our sources at their\n"
        "# paths in the haul package; a judge runs this script in the program's\n"
        "# directory and then runs ./run.\n"
        "set -e\n"
        "cd \"$(dirname \"$0\")\"\n";
    std::vector<std::string> objects;
    for (const std::string& source : recipe.renamedMainSources) {
        const std::string object = fs::path(source).stem().string() + "_main.o";
        script += "g++ -std=c++17 -O2 -I. -Dmain=" + std::string(recipe.renamedMain) + " -c -o " +
                  object + " " + source + "\n";
        objects.push_back(object);
    }
    script += "g++ -std=c++17 -O2 -static -I.";
    if (*recipe.linkOptions != '\0') script += " " + std::string(recipe.linkOptions);
    script += " -o run";
    for (const std::string& object : objects) script += " " + object;
    script += " \\\n    " + recipe.entry;
    for (const std::string& source : recipe.sources) script += " \\\n    " + source;
    return script + "\n";
}

FileTree program(const Recipe& recipe, const std::string& packageRoot) {
    const fs::path root = packageRoot;
    std::vector<std::string> pending{recipe.entry};
    pending.insert(pending.end(), recipe.sources.begin(), recipe.sources.end());
    pending.insert(pending.end(), recipe.renamedMainSources.begin(),
                   recipe.renamedMainSources.end());

    FileTree tree;
    std::set<std::string> copied;
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        if (!copied.insert(path).second) continue;
        std::string text = readSource(root, path);
        for (const std::string& header : quotedIncludes(text, path, root))
            pending.push_back(header);
        tree.add(path, std::move(text));
    }
    tree.add("build", buildScript(recipe), true);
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
        std::vector<std::string>* list = role == "validator"         ? &sources.validator
                                         : role == "checker"         ? &sources.checker
                                         : role == "checker_program" ? &sources.checkerProgram
                                                                     : nullptr;
        if (path.empty() || list == nullptr) {
            throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
        }
        list->push_back(path);
    }
    if (sources.validator.empty() || sources.checker.empty() || sources.checkerProgram.empty()) {
        throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
    }
    return sources;
}

FileTree validatorProgram(const JudgeSources& sources, const std::string& packageRoot) {
    Recipe recipe;
    recipe.what = "input validator";
    recipe.entry = validatorEntry;
    recipe.sources = sources.validator;
    return program(recipe, packageRoot);
}

FileTree checkerProgram(const JudgeSources& sources, const std::string& packageRoot) {
    Recipe recipe;
    recipe.what = "output validator";
    recipe.entry = outputValidatorEntry;
    recipe.sources = sources.checker;
    recipe.renamedMainSources = sources.checkerProgram;
    // The names the entry knows: it calls our checker's main as haulCheckerMain and opens the
    // test and the team output through __wrap_fopen.
    recipe.renamedMain = "haulCheckerMain";
    recipe.linkOptions = "-Wl,--wrap=fopen";
    return program(recipe, packageRoot);
}

}  // namespace haul_export
