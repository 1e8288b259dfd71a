// Before a command judges a build, the build is made to hold what the sources hold now, so that no
// command ever judges an older program, test or jury answer than the package's files.
//
// A CMake build tree of the package is brought up to date: configured again (a solution or a
// hand-written test added or removed joins it), then its target `haul_judged` built (the
// solutions, the test set, the validator, the checker, the generator), one command at a time per
// build tree. A test file of the generated set edited in the build tree after the set was made is
// regenerated from the plan. Any other build (one made by other means, or a build tree of another
// source tree) is not built: it is refused when one of its programs or its test set is older than
// the source it is made from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package/package_layout.h"

namespace runner {

struct BuildFirstResult {
    // Empty when the build may be judged; else one line naming what is wrong and what to do.
    std::string problem;
    // What was done on the way that a setter should know (a test file regenerated), one line each.
    std::vector<std::string> notes;
};

// What a command judges of the build: the solutions and the jury programs always, the test set
// unless it makes inputs of its own (stress).
enum class Judged { Everything, NotTheTestSet };

// `jobs`: the build's parallel jobs.
BuildFirstResult buildFirst(const package::PackageLayout& layout, int jobs,
                            Judged judged = Judged::Everything);

// Why there is no build to judge, as the line that says how to make one: the build directory is
// no CMake tree of the package and does not exist, or (when the test set is judged and lies in
// it) holds no test set. Nothing when there is a build, or a CMake tree that building completes.
std::optional<std::string> missingBuild(const package::PackageLayout& layout,
                                        Judged judged = Judged::Everything);

// The package's CMake build tree: the build directory's cache names the package root as its
// source. Nothing when the build directory is no CMake tree of this package.
bool isCMakeTreeOf(const package::PackageLayout& layout);

// What a failed configure or build says of its cause, from its whole output, as one line: the
// text of CMake's first error (after the place of the command, when the error is CMake's own
// rather than a message of the package's scripts), or the compiler's or linker's first error with
// its file and line, else the first line that names an error, else the last line.
std::string causeOfBuildFailure(const std::string& output);

// The first file (a source, the plan, a hand-written test, a test file edited in the build) newer
// than what the build made of it, as "SOURCE is newer than PRODUCT"; nothing when none is.
std::optional<std::string> staleBuild(const package::PackageLayout& layout,
                                      Judged judged = Judged::Everything);

}  // namespace runner
