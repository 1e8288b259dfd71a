#!/usr/bin/env bash
# The package's main job: sets up the machine, builds the release preset (which also generates
# the test set), then runs the runner on the package with that build: the validator and checker
# self-tests, every test validated, every solution on every test, and the check against
# problem.yaml and solutions/submissions.yaml. Arguments go to the runner (see runner --help).
# Exit code: the runner's (0 sound, 1 not as declared, 2 could not run, 128 + signal interrupted).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh release
exec build/release/runner/runner --package . --build build/release "$@"
