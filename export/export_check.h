// What would stop or skip the export, found without writing anything: the export's own checks
// (each solution's file handling, a limit a format cannot state, the statement, the metadata,
// the test set's bytes), each one line that names the file and the fix. The runner calls it before
// it calls a package sound; the export applies the same rules when it writes.
#pragma once

#include <string>
#include <vector>

#include "package/package_layout.h"

namespace haul_export {

struct ExportProblem {
    // The format it skips (the others are written); empty: it stops every format.
    std::string skippedFormat;
    std::string text;
};

// Every problem of an export of every format; empty when each would be written.
std::vector<ExportProblem> exportProblems(const package::PackageLayout& layout);

}  // namespace haul_export
