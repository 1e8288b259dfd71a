// Matching the solutions folder with the declarations.
#include "package/solution_sources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "package/messages.h"

namespace package {

namespace fs = std::filesystem;

namespace {

// The number of letters to insert, remove or change to turn one name into the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the distance table is enough: after round i, row[j] is the distance between the
    // first i letters of a and the first j letters of b.
    std::vector<std::size_t> row(b.size() + 1);
    // From an empty beginning of a, the first j letters of b take j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's value one column to the left, which row[j - 1] no longer has
        // once it is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are removing a letter of a, inserting one of b, and changing one
            // into the other, which costs nothing when they are equal. "haul_scan_flor" and
            // "haul_scan_floor" come out at 1, "haul_greedy" and "haul_scan" at 6.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A name this close to an undeclared source's is a slip in writing that source's name.
constexpr std::size_t slipDistance = 2;

}  // namespace

// Looks at the folder's direct entries only, so files in its subfolders are not listed.
std::vector<SolutionSource> listSolutionSources(const std::string& directory) {
    std::vector<SolutionSource> sources;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) throw DeclarationError(messages::cannotListDirectory(directory, error.message()));
    for (const fs::directory_entry& entry : entries) {
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".py") continue;
        // A folder named like "x.cpp" is passed over, and so is an entry whose kind cannot be
        // read.
        if (!entry.is_regular_file(error)) continue;
        sources.push_back({entry.path().stem().string(), entry.path().string()});
    }
    // A directory is listed in no particular order. Sorting by path makes the result repeatable
    // and puts a.cpp before a.py, which unmatchedSources relies on for its two-sources message.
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
        // The first path stays in the map when the name comes again, so a.py is reported against
        // a.cpp and the name is still matched just once below.
        auto [first, isNew] = sourceOf.emplace(source.name, source.path);
        if (!isNew) faults.push_back(messages::twoSources(first->second, source.path));
    }
    std::map<std::string, const SolutionDeclaration*> declared;
    for (const SolutionDeclaration& declaration : declarations)
        declared[declaration.name] = &declaration;
    // Each source explained by a slip is taken out of this map, so what remains after the loop has
    // no declaration near it.
    std::map<std::string, std::string> undeclared;
    for (const auto& [name, path] : sourceOf) {
        if (!declared.count(name)) undeclared.emplace(name, path);
    }
    // A declaration without a source and an undeclared source of nearly its name are one slip,
    // named once at the declaration.
    std::vector<std::string> slips;
    // Declarations are handled in their given order, and each may use up one undeclared source; a
    // later one cannot claim the same source.
    for (const SolutionDeclaration& declaration : declarations) {
        if (sourceOf.count(declaration.name)) continue;
        const std::string stem = fs::path(declaration.name).stem().string();
        const std::string extension = fs::path(declaration.name).extension().string();
        auto exact = undeclared.find(stem);
        // A declared "b.cpp" is matched here with the source named "b". This comes before the
        // distance search, where the extension's four letters would put the two names too far
        // apart.
        if ((extension == ".cpp" || extension == ".py") && exact != undeclared.end()) {
            slips.push_back(messages::declaredWithExtension(declarationsFile, declaration.line,
                                                            declaration.name, exact->second, stem));
            // The message reads the path through this iterator, so the entry can go only after it
            // is built.
            undeclared.erase(exact);
            continue;
        }
        // The end of the map stands for no candidate yet.
        auto closest = undeclared.end();
        for (auto source = undeclared.begin(); source != undeclared.end(); ++source) {
            // Only a strictly smaller distance replaces the candidate, so of two equally near
            // names the first in map order wins. Very short names are always near: "a" and "b" are
            // 1 apart.
            const std::size_t distance = editDistance(declaration.name, source->first);
            if (distance <= slipDistance &&
                (closest == undeclared.end() ||
                 distance < editDistance(declaration.name, closest->first)))
                closest = source;
        }
        if (closest != undeclared.end()) {
            slips.push_back(messages::declaredNearSource(declarationsFile, declaration.line,
                                                         declaration.name, closest->second,
                                                         closest->first));
            undeclared.erase(closest);
            continue;
        }
        slips.push_back(messages::declarationWithoutSource(declarationsFile, declaration.line,
                                                           declaration.name, directory));
    }
    // The result lists doubled sources first, then undeclared ones in name order, then the
    // declarations' faults in declaration order.
    for (const auto& [name, path] : undeclared)
        faults.push_back(messages::sourceNotDeclared(path, name, declarationsFile));
    faults.insert(faults.end(), slips.begin(), slips.end());
    return faults;
}

}  // namespace package
