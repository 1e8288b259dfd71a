#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test, in the release and the sanitizer build,
# then a smoke run of every fuzz target (a fixed number of executions each, the fuzz preset).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") ;;
  -h|--help) echo "usage: scripts/run_tests.sh  sets up, then builds and runs every test (release and sanitize presets)"; exit 0 ;;
  *) echo "run_tests: unknown option $1 (--help)" >&2; exit 2 ;;
esac
scripts/install_deps.sh --for-tests
# A login session's soft limit of open files (1024 on a stock desktop) is below what one sandbox
# test holds at once (a run with 2000 files bound in); the hard limit is what the machine allows.
ulimit -S -n "$(ulimit -H -n)"
for preset in release sanitize; do
  scripts/build.sh "$preset"
  # Where an ordinary user gets control groups only in a delegated scope, the tests run there.
  scripts/with_control_groups.sh ctest --preset "$preset" -j "$(nproc)"
done
FUZZ_BUILD_JOBS="$(nproc)" scripts/fuzz.sh smoke
