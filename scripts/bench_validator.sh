#!/usr/bin/env bash
# Benchmark of the validator on one huge token: its time against `cat FILE | wc -c` on the same
# file, and its peak memory. Not a test; run by hand.
#   scripts/bench_validator.sh [BUILD_DIR] [SIZE_MIB] [RUNS]
# Defaults: build/release (built with the release preset when the validator is missing),
# 1024 MiB, 5 runs. The input file lives in a temporary directory and is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/release}"
size_mib="${2:-1024}"
runs="${3:-5}"

validator="$build_dir/validator/validator"
if [ ! -x "$validator" ]; then
  if [ "$build_dir" != build/release ]; then
    echo "bench_validator: no validator in $build_dir" >&2
    exit 2
  fi
  scripts/build.sh release >/dev/null
fi
if [ ! -x /usr/bin/time ]; then
  echo "bench_validator: /usr/bin/time is missing (scripts/install_deps.sh installs it)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/haul-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
token="$work/token"
# One token of digits and nothing else: read whole, then quoted whole in the verdict.
head -c "$((size_mib * 1024 * 1024))" /dev/zero | tr '\0' '7' >"$token"
cat "$token" >/dev/null  # both contestants start from a warm page cache

# The verdict must be complete: prefix, every byte of the token, suffix and line end.
token_bytes=$((size_mib * 1024 * 1024))
frame_bytes="$(printf 'FAIL Expected integer, but "" found (stdin)\n' | wc -c)"
status=0
output_bytes="$("$validator" <"$token" | wc -c)" || status=$?
if [ "$output_bytes" -ne $((token_bytes + frame_bytes)) ]; then
  echo "bench_validator: verdict of $output_bytes bytes, expected $((token_bytes + frame_bytes))" >&2
  exit 1
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

wc_times=()
validator_times=()
validator_peaks=()
piped_times=()
piped_peaks=()
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  cat "$token" | wc -c >/dev/null
  end=$(date +%s.%N)
  wc_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')")
  # The validator rejects the token, so its exit code is 3 here.
  measured="$( { /usr/bin/time -f '%e %M' "$validator" <"$token" >/dev/null || true; } 2>&1 | tail -n 1)"
  validator_times+=("${measured% *}")
  validator_peaks+=("${measured#* }")
  # The same token through a pipe, as when another program feeds the validator.
  measured="$( { /usr/bin/time -f '%e %M' sh -c 'cat "$1" | "$2" >/dev/null' sh "$token" \
    "$validator" || true; } 2>&1 | tail -n 1)"
  piped_times+=("${measured% *}")
  piped_peaks+=("${measured#* }")
done

wc_median="$(printf '%s\n' "${wc_times[@]}" | median)"
validator_median="$(printf '%s\n' "${validator_times[@]}" | median)"
peak_median="$(printf '%s\n' "${validator_peaks[@]}" | median)"
piped_median="$(printf '%s\n' "${piped_times[@]}" | median)"
piped_peak_median="$(printf '%s\n' "${piped_peaks[@]}" | median)"
echo "token: $size_mib MiB, $runs runs (medians)"
echo "cat FILE | wc -c:          $wc_median s   (runs: ${wc_times[*]})"
echo "validator < FILE:          $validator_median s   (runs: ${validator_times[*]})"
echo "cat FILE | validator:      $piped_median s   (runs: ${piped_times[*]})"
awk -v v="$validator_median" -v q="$piped_median" -v w="$wc_median" -v p="$peak_median" \
    -v r="$piped_peak_median" -v t="$token_bytes" 'BEGIN {
  printf "time ratio, file:          %.2f\n", v / w
  printf "time ratio, pipe:          %.2f\n", q / w
  printf "validator peak RSS, file:  %d KiB = %.2f x the token\n", p, p * 1024 / t
  printf "validator peak RSS, pipe:  %d KiB = %.2f x the token\n", r, r * 1024 / t
}'
