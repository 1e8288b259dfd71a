#!/usr/bin/env bash
# Benchmark of the solution programs (a tool, not a test): builds the release preset, then
# times whole runs: the median wall time of each fast program at n = 100000 over many runs,
# and the wall time per inner step of the two exhaustive searches at n = 20000.
# Extra arguments go to the benchmark, e.g. --benchmark_filter=fast/
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h|--help) echo "usage: scripts/bench_solutions.sh [BENCHMARK OPTIONS]  builds the release preset, then times the solutions (e.g. --benchmark_filter=fast/)"; exit 0 ;;
esac
scripts/install_deps.sh
scripts/build.sh release >/dev/null
exec build/release/solutions/tests/solutions_benchmark "$@"
