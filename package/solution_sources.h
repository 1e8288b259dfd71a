// The solution sources of a package: every NAME.cpp and NAME.py directly in its solutions folder
// is one solution, named NAME; the solutions' own tests live apart, in its tests/ folder. Each
// source must be declared in submissions.yaml, and each declaration must have its source.
#pragma once

#include <string>
#include <vector>

#include "package/declarations.h"

namespace package {

struct SolutionSource {
    std::string name;  // the file name without its extension
    std::string path;
};

// The sources of the folder in name order; throws DeclarationError when it cannot be listed.
std::vector<SolutionSource> listSolutionSources(const std::string& directory);

// One line for every source that no declaration lists, every declaration without a source and
// every name with two sources; empty when sources and declarations match one to one.
std::vector<std::string> unmatchedSources(const std::string& directory,
                                          const std::vector<SolutionDeclaration>& declarations,
                                          const std::string& declarationsFile);

}  // namespace package
