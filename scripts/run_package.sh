#!/usr/bin/env bash
# The package's main job: sets up the machine, builds the release preset (which also generates
# the test set), then runs the runner on the package with that build: the validator and checker
# self-tests, every test validated, every solution on every test, and the check against
# problem.yaml and solutions/submissions.yaml. Arguments go to the runner (see runner --help).
# Exit code: the runner's (0 sound, 1 not as declared, 2 could not run, 128 + signal interrupted),
# or 3 when setting up or building failed (one line on standard error after the tools' output):
# a failed build is neither a package that is not sound nor one that could not be run.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly build_failed=3
scripts/install_deps.sh || { echo "run_package: setting up the machine failed" >&2; exit "$build_failed"; }
scripts/build.sh release || { echo "run_package: the release build failed" >&2; exit "$build_failed"; }
exec build/release/runner/runner --package . --build build/release "$@"
