// The runner's commands. Each takes the arguments after its name (argv[0] is the command's own
// name for its messages) and returns the process's exit code (runner/session.h); `services` are
// what its session reaches outside the process, replaced by the commands' in-process tests.
#pragma once

#include "runner/session.h"

namespace runner {

// The package run; also what `runner` does with no command name.
int runCommand(int argc, char** argv, SessionServices services = {});

// Stress testing: inputs that break solutions, shrunk into plan lines.
int stressCommand(int argc, char** argv, SessionServices services = {});

// The package in judge formats, each a directory and a zip in the build tree.
int exportCommand(int argc, char** argv, SessionServices services = {});

// The time limit proposed from the solutions' measured runs.
int timelimitCommand(int argc, char** argv, SessionServices services = {});

}  // namespace runner
