// A run without isolation (only by explicit choice): the program in a session of its own under
// resource limits; at a limit, after the run and on an interrupt its whole group is killed, and
// descendants that left the group (re-parented to the runner, a child subreaper) are found and
// killed too.
#pragma once

#include "isolation/process.h"

namespace isolation {

// Throws SandboxError when the run cannot be made.
ProcessResult runPlain(const LaunchRequest& request, const ProcessLimits& limits);

}  // namespace isolation
