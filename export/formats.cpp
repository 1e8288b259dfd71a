// Every export format, in the order the exports are written.
#include "export/formats.h"

#include "export/cms.h"
#include "export/domjudge.h"
#include "export/icpc_2023.h"
#include "export/icpc_2025.h"
#include "export/icpc_legacy.h"

namespace haul_export {

// Hands out one shared, read-only table that pairs each format's name and help line with the
// function that writes its tree, so a caller picks a row and calls its write pointer on the
// material.
const std::vector<ExportFormat>& exportFormats() {
    static const std::vector<ExportFormat> formats = {
        {"icpc-legacy", "ICPC/Kattis package, legacy version (Kattis, problemtools)",
         writeIcpcLegacy},
        {"icpc-2023-07", "ICPC package, 2023-07 draft (problemtools)", writeIcpc2023},
        {"icpc-2025-09", "ICPC package, version 2025-09 (BAPCtools, and judges of that version)",
         writeIcpc2025},
        {"domjudge",
         "DOMjudge problem zip: legacy tree, .timelimit, domjudge-problem.ini, problem.html",
         writeDomjudge},
        {"cms", "CMS task in its italy_yaml layout: haul.in and haul.out as the task's own form",
         writeCms},
    };
    // The table is built on the first call and lives until exit, so this reference stays valid.
    return formats;
}

}  // namespace haul_export
