// The judge programs' recipes, and the list of our sources that the build writes.
#include "export/judge_programs.h"

#include <fstream>

#include "export/amalgamation.h"
#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

// Turns a list of source paths into the self-contained programs a judge builds. loadJudgeSources
// sorts the listed paths by role into a JudgeSources. Each of the four source functions then fills
// an AmalgamationRecipe from it, with the judge-side entry as the first unit, and hands that to
// amalgamate, which reads under packageRoot. The recipes that wrap a whole program take the front
// of its program list as the unit whose main is renamed, so those lists must not be empty, which
// loadJudgeSources checks.
std::vector<std::string> entryAndSources(const char* entry, const std::vector<std::string>& first,
                                         const std::vector<std::string>& then = {}) {
    std::vector<std::string> units{entry};
    units.insert(units.end(), first.begin(), first.end());
    units.insert(units.end(), then.begin(), then.end());
    return units;
}

// Our checker program behind an entry that calls its main as haulCheckerMain.
AmalgamationRecipe checkerRecipe(const char* title, const char* entry,
                                 const JudgeSources& sources) {
    AmalgamationRecipe recipe;
    recipe.title = title;
    recipe.units = entryAndSources(entry, sources.checkerProgram, sources.checker);
    // The entry defines a main of its own, and two in one source file would clash. Only the first
    // checker_program path is named here, so it must be the source that defines main.
    recipe.renamedMainUnit = sources.checkerProgram.front();
    recipe.renamedMain = "haulCheckerMain";
    return recipe;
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
        // Only the first space separates, so a path may itself hold spaces: "checker a b.cpp"
        // gives role "checker" and path "a b.cpp". A line with no space becomes all role with an
        // empty path, and is refused below.
        const std::size_t space = line.find(' ');
        const std::string role = line.substr(0, space);
        const std::string path = space == std::string::npos ? "" : line.substr(space + 1);
        // Within the loop body this pointer hides the stream of the same name; the loop condition
        // still reads from the stream.
        std::vector<std::string>* list = role == "validator"         ? &sources.validator
                                         : role == "checker"         ? &sources.checker
                                         : role == "checker_program" ? &sources.checkerProgram
                                         : role == "generator"       ? &sources.generator
                                         : role == "generator_program"
                                             ? &sources.generatorProgram
                                             : nullptr;
        if (path.empty() || list == nullptr) {
            throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
        }
        list->push_back(path);
    }
    // A role with no line at all is an error too. The number reported is then that of the last
    // line read, or 0 for an empty list.
    if (sources.validator.empty() || sources.checker.empty() || sources.checkerProgram.empty() ||
        sources.generator.empty() || sources.generatorProgram.empty()) {
        throw ExportError(messages::badJudgeSourceLine(listPath, lineNumber));
    }
    return sources;
}

std::string validatorSource(const JudgeSources& sources, const std::string& packageRoot) {
    AmalgamationRecipe recipe;
    recipe.title = "The haul input validator as a judge builds it";
    recipe.units = entryAndSources(validatorEntry, sources.validator);
    return amalgamate(recipe, packageRoot);
}

std::string outputValidatorSource(const JudgeSources& sources, const std::string& packageRoot) {
    AmalgamationRecipe recipe = checkerRecipe("The haul output validator as a judge builds it",
                                              outputValidatorEntry, sources);
    // The entry opens the test and the team output under names of its own.
    recipe.routedFunctions["fopen"] = "haulCheckerFopen";
    return amalgamate(recipe, packageRoot);
}

// Needs no routed fopen, unlike the output validator: the CMS entry passes on the real paths from
// its command line, merely reordered.
std::string cmsCheckerSource(const JudgeSources& sources, const std::string& packageRoot) {
    return amalgamate(
        checkerRecipe("The haul checker in the convention of CMS", cmsCheckerEntry, sources),
        packageRoot);
}

std::string generatorSource(const JudgeSources& sources, const std::string& packageRoot) {
    AmalgamationRecipe recipe;
    recipe.title = "The haul test generator as a judge's tool builds it";
    recipe.units = entryAndSources(generatorEntry, sources.generatorProgram, sources.generator);
    // As with the checker, the first generator_program path must be the source that defines main,
    // since the entry calls it as haulGeneratorMain.
    recipe.renamedMainUnit = sources.generatorProgram.front();
    recipe.renamedMain = "haulGeneratorMain";
    // The entry writes the test in the judge's form.
    recipe.routedFunctions["fwrite"] = "haulGeneratorFwrite";
    return amalgamate(recipe, packageRoot);
}

FileTree programDirectory(const std::string& fileName, const std::string& source) {
    FileTree tree;
    tree.add(fileName, source);
    return tree;
}

}  // namespace haul_export
