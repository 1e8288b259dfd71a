#!/usr/bin/env bash
# The package's main job: sets up the machine, builds the release preset, then runs each of
# the eight solution programs on one sample test, each in a fresh temporary directory that
# holds the test as "haul.in", and prints each program's name and answer line.
# Exit code 0 when every program answered, 1 when one did not.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh release

programs=(haul_qz_ok haul_qz haul_brute_swapped haul_scan haul_scan_floor haul_scan_trunc
          haul_greedy_roundup haul_greedy)
sample=$'52 37 3\r\n'
bin_dir="$PWD/build/release/solutions"

scratch_dirs=()
cleanup() { [ ${#scratch_dirs[@]} -eq 0 ] || rm -rf -- "${scratch_dirs[@]}"; }
trap cleanup EXIT

echo "test: ${sample%$'\r\n'}"
status=0
for program in "${programs[@]}"; do
  dir="$(mktemp -d "${TMPDIR:-/tmp}/haul-run-XXXXXX")"
  scratch_dirs+=("$dir")
  printf '%s' "$sample" > "$dir/haul.in"
  if (cd "$dir" && "$bin_dir/$program"); then
    printf '%-20s %s\n' "$program" "$(head -n 1 "$dir/haul.out")"
  else
    printf '%-20s failed with exit code %s\n' "$program" "$?"
    status=1
  fi
done
exit "$status"
