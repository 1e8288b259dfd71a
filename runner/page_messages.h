// The texts of the report's page and of its document read back, beside the runner's others in
// messages.h.
#pragma once

#include <string>

namespace runner::messages {

inline std::string cannotReadReport(const std::string& report, const std::string& what) {
    return "the exports are written, but cannot be listed in " + report + ": " + what +
           "; run the package again (runner run) to write the report anew";
}

}  // namespace runner::messages
