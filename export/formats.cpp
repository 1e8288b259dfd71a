// Every export format, in the order the exports are written.
#include "export/formats.h"

#include "export/domjudge.h"
#include "export/icpc_2023.h"
#include "export/icpc_legacy.h"

namespace haul_export {

const std::vector<ExportFormat>& exportFormats() {
    static const std::vector<ExportFormat> formats = {
        {"icpc-legacy", "ICPC/Kattis package, legacy version (Kattis, DOMjudge legacy-icpc)",
         writeIcpcLegacy},
        {"icpc-2023-07", "ICPC package, 2023-07 draft", writeIcpc2023},
        {"domjudge",
         "DOMjudge problem zip: legacy tree, .timelimit, domjudge-problem.ini, problem.html",
         writeDomjudge},
    };
    return formats;
}

}  // namespace haul_export
