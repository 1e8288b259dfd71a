// The 2025-09 tree: the 2023-07 tree under its own version.
#include "export/icpc_2025.h"

#include "export/icpc_2023.h"

namespace haul_export {

FormatTree writeIcpc2025(const ExportMaterial& material) {
    return icpcRulesTree(material, "2025-09");
}

}  // namespace haul_export
