// Matching the solutions folder with the declarations.
#include "package/solution_sources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "package/messages.h"

namespace package {

namespace fs = std::filesystem;

std::vector<SolutionSource> listSolutionSources(const std::string& directory) {
    std::vector<SolutionSource> sources;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) throw DeclarationError(messages::cannotListDirectory(directory, error.message()));
    for (const fs::directory_entry& entry : entries) {
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".py") continue;
        if (!entry.is_regular_file(error)) continue;
        sources.push_back({entry.path().stem().string(), entry.path().string()});
    }
    std::sort(sources.begin(), sources.end(),
              [](const SolutionSource& a, const SolutionSource& b) { return a.path < b.path; });
    return sources;
}

std::vector<std::string> unmatchedSources(const std::string& directory,
                                          const std::vector<SolutionDeclaration>& declarations,
                                          const std::string& declarationsFile) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> sourceOf;
    for (const SolutionSource& source : listSolutionSources(directory)) {
        auto [first, isNew] = sourceOf.emplace(source.name, source.path);
        if (!isNew) faults.push_back(messages::twoSources(first->second, source.path));
    }
    std::map<std::string, const SolutionDeclaration*> declared;
    for (const SolutionDeclaration& declaration : declarations)
        declared[declaration.name] = &declaration;
    for (const auto& [name, path] : sourceOf) {
        if (!declared.count(name))
            faults.push_back(messages::sourceNotDeclared(path, name, declarationsFile));
    }
    for (const SolutionDeclaration& declaration : declarations) {
        if (!sourceOf.count(declaration.name)) {
            faults.push_back(messages::declarationWithoutSource(declarationsFile, declaration.line,
                                                                declaration.name, directory));
        }
    }
    return faults;
}

}  // namespace package
