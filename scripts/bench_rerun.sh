#!/usr/bin/env bash
# Benchmark of the setter's edit-and-run loop (a tool, not a test): builds the release preset,
# then times the main job's runner, one after another in the same window: a full run (--fresh),
# a rerun after touching nothing, after editing one accepted solution, after editing one test.
# Each edit is undone afterwards, also when the benchmark is stopped; the run after an undo
# judges nothing again (the restored programs and tests are the bytes the store already knows).
# Prints the wall time of each run, what it reused, the build check alone, and the load.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/bench_rerun.sh [RUNNER OPTIONS]  builds the release preset, then times the runner: full (--fresh), untouched, one accepted solution edited, one test edited"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
esac
scripts/install_deps.sh
scripts/build.sh release >/dev/null

runner=(scripts/with_control_groups.sh build/release/runner/runner --package . --build build/release)
solution=solutions/haul_scan.cpp        # declared exactly [AC]
plan=testset/plan.txt
edited_line='gen fixed 4 5 1'            # test 016, a small load
replacement='gen fixed 7 5 1'
saved="$(mktemp -d)"
log="$saved/run.log"
cp "$solution" "$saved/solution"
cp "$plan" "$saved/plan"
restore() {
  cp "$saved/solution" "$solution"
  cp "$saved/plan" "$plan"
  rm -rf "$saved"
}
trap restore EXIT

now() { date +%s.%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# One run of the runner: its wall time, its exit code and what it took from the store.
measure() {
  local name="$1"; shift
  local start end status=0
  start="$(now)"
  "${runner[@]}" "$@" >"$log" 2>&1 || status=$?
  end="$(now)"
  local reused
  reused="$(grep -m1 '^reused from the result store' "$log" || echo 'nothing reused')"
  printf '%-36s %7.2f s  exit %d  %s\n' "$name" "$(awk "BEGIN { print $end - $start }")" "$status" "$reused"
}

echo "machine: $(nproc) cores; load $(load) at the start"
start="$(now)"
cmake build/release >/dev/null && cmake --build build/release --target haul_judged >/dev/null
printf '%-36s %7.2f s\n' "build check alone (nothing changed)" "$(awk "BEGIN { print $(now) - $start }")"

measure "full run (--fresh)" --fresh "$@"
measure "rerun, nothing touched" "$@"

# A change of code, not of a comment: an identical binary would rightly judge nothing again.
printf '\nint benchmarkEdit%s() { return 1; }\n' "$(date +%s)" >>"$solution"
measure "rerun, one accepted solution edited" "$@"
cp "$saved/solution" "$solution"
measure "rerun, the solution restored" "$@"

grep -qx "$edited_line" "$plan" || { echo "bench_rerun: $plan has no line '$edited_line'" >&2; exit 2; }
sed -i "s/^$edited_line\$/$replacement/" "$plan"
measure "rerun, one test edited (sums differ)" "$@"
cp "$saved/plan" "$plan"
measure "rerun, the test restored" "$@"
echo "load $(load) at the end"
