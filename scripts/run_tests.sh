#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test, in the release and the sanitizer build,
# then a smoke run of every fuzz target (a fixed number of executions each, the fuzz preset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh --for-tests
for preset in release sanitize; do
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done
FUZZ_BUILD_JOBS="$(nproc)" scripts/fuzz.sh smoke
