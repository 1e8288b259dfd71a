// The one error of the export: thrown with one line that names what is wrong, printed by the
// command as "runner export: <line>".
#pragma once

#include <stdexcept>

namespace haul_export {

struct ExportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A declared limit that one format cannot state: that format is skipped, the others written.
struct LimitNotStated : ExportError {
    using ExportError::ExportError;
};

}  // namespace haul_export
