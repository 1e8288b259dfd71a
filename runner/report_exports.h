// The exports on the report: once `runner export` has written them, it lists them in the JSON
// report of the last package run and draws that report's page again, so that the page a jury
// opens names what was exported and where.
#pragma once

#include <string>
#include <vector>

#include "runner/package_report.h"

namespace runner {

// Lists the exports in the JSON report at `jsonPath` (replacing any earlier list) and rewrites
// its page at `pagePath`, each file written whole; only a complete report of a sound package
// takes them, any other (or none) is left as it is. Empty, or the one line that says what could
// not be read or written.
std::string recordExports(const std::string& jsonPath, const std::string& pagePath,
                          const std::vector<ExportEntry>& exports);

}  // namespace runner
