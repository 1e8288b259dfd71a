// One C++ source file made from several translation units of the package, so that a judge
// builds a program with its own compile command alone: no include path, no build script, no
// linker option.
//
// Made mechanically from our unchanged sources:
//   - the units are written in order; each `#include "..."` of the package (from the package
//     root, or beside the including file) is replaced by the file itself where it is first
//     included and dropped where it is included again, as `#pragma once` would have it;
//     `#pragma once` lines go; system includes `<...>` stay where they are;
//   - names that two units both keep to themselves (in an anonymous namespace, or `static` at
//     namespace scope) would meet in the one file: such a name is renamed in each of those
//     units, to <name>_<unit path with "_" for every other sign> ("isBlank_reader_tokens_cpp");
//     only the unqualified uses in the unit's own text are renamed (never `x.name`, `p->name`,
//     `A::name`, nor a header's text);
//   - a recipe may rename one unit's `main` (so that an entry of our own calls it), and may
//     route a library function through a function of the entry: every call of it outside the
//     first unit (the entry) and the headers that the entry includes, qualified or not, is
//     renamed.
// The result depends on the files' bytes and the recipe alone.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace haul_export {

struct AmalgamationRecipe {
    std::string title;               // the first comment line: what the program is
    std::vector<std::string> units;  // paths inside the package, in order; the entry first
    std::string renamedMainUnit;     // the unit whose `main` becomes `renamedMain`, or ""
    std::string renamedMain;
    std::map<std::string, std::string> routedFunctions;  // "fopen" -> "haulCheckerFopen"
};

// Throws ExportError for a file that cannot be read, an include that names no file of the
// package, or a unit given twice.
std::string amalgamate(const AmalgamationRecipe& recipe, const std::string& packageRoot);

// The names that a unit's text keeps to itself: declared at the top level of an anonymous
// namespace, or `static` at namespace scope. Exposed for the tests.
std::set<std::string> unitLocalNames(const std::string& text);

}  // namespace haul_export
