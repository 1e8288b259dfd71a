// The one failure of the sandbox: a run, a slot or the sandbox itself could not be made. Its text
// names the step that failed and the path it was at.
#pragma once

#include <stdexcept>

namespace isolation {

// A run could not be made: the runner's fault (or the machine's), never the program's.
struct SandboxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace isolation
