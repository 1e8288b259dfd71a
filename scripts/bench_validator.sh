#!/usr/bin/env bash
# Benchmark of the validator on one huge token, whose verdict quotes it whole: its time and peak
# memory with the token in a file on standard input and through a pipe, the verdict written to
# /dev/null and to a file. Baselines on the same file: `cat FILE | wc -c` for the runs into
# /dev/null, `cat FILE > OUT` (and `cat FILE | cat > OUT` for the pipe) for the runs into a
# file. Not a test; run by hand.
#   scripts/bench_validator.sh [BUILD_DIR] [SIZE_MIB] [RUNS]
# Defaults: build/release (built with the release preset when the validator is missing),
# 1024 MiB, 5 runs. The files live in a temporary directory and are removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h|--help) echo "usage: scripts/bench_validator.sh [BUILD_DIR] [SIZE_MIB] [RUNS]  times the validator on one huge token (defaults: build/release, 1024, 5)"; exit 0 ;;
esac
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
out="$work/out"
# One token of digits and nothing else: read whole, then quoted whole in the verdict.
head -c "$((size_mib * 1024 * 1024))" /dev/zero | tr '\0' '7' >"$token"
cat "$token" >/dev/null  # every contestant starts from a warm page cache

# The verdict must be complete: prefix, every byte of the token, suffix and line end.
token_bytes=$((size_mib * 1024 * 1024))
frame_bytes="$(printf 'FAIL Expected integer, but "" found (stdin)\n' | wc -c)"
"$validator" <"$token" >"$out" || true
output_bytes="$(wc -c <"$out")"
if [ "$output_bytes" -ne $((token_bytes + frame_bytes)) ]; then
  echo "bench_validator: verdict of $output_bytes bytes, expected $((token_bytes + frame_bytes))" >&2
  exit 1
fi
rm -f "$out"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }

# One timed run of a shell command line ($1) with FILE, VALIDATOR and OUT set; prints
# "SECONDS PEAK_KIB" of the measured process tree's largest member. OUT is removed before and
# after, so every run writes a fresh file, and every run starts with no dirty pages left to
# write back, so that no run pays for an earlier one.
measure() {
  rm -f "$out"
  sync
  local measured
  # The validator rejects the token, so its exit code is 3 here.
  measured="$( { /usr/bin/time -f '%e %M' env FILE="$token" VALIDATOR="$validator" OUT="$out" \
    sh -c "$1" || true; } 2>&1 | tail -n 1)"
  rm -f "$out"
  echo "$measured"
}

# name@@command line; the baselines first.
cases=(
  'cat FILE | wc -c@@cat "$FILE" | wc -c >/dev/null'
  'cat FILE > OUT@@cat "$FILE" >"$OUT"'
  'cat FILE | cat > OUT@@cat "$FILE" | cat >"$OUT"'
  'validator < FILE > /dev/null@@exec "$VALIDATOR" <"$FILE" >/dev/null'
  'cat FILE | validator > /dev/null@@cat "$FILE" | "$VALIDATOR" >/dev/null'
  'validator < FILE > OUT@@exec "$VALIDATOR" <"$FILE" >"$OUT"'
  'cat FILE | validator > OUT@@cat "$FILE" | "$VALIDATOR" >"$OUT"'
)
declare -A times peaks
for _ in $(seq "$runs"); do
  for entry in "${cases[@]}"; do
    name="${entry%%@@*}"
    # /usr/bin/time reports the shell's own peak when the command is a pipeline; the validator's
    # peak is then measured alone, below.
    result="$(measure "${entry#*@@}")"
    times[$name]+="${result% *} "
    peaks[$name]+="${result#* } "
  done
done

# The validator's own peak in a pipeline: time wraps the validator, not the shell.
pipe_peak_null="$( { cat "$token" | /usr/bin/time -f '%M' "$validator" >/dev/null || true; } 2>&1 | tail -n 1)"
rm -f "$out"
pipe_peak_file="$( { cat "$token" | /usr/bin/time -f '%M' "$validator" >"$out" || true; } 2>&1 | tail -n 1)"
rm -f "$out"

med() { printf '%s\n' $1 | median; }
best() { printf '%s\n' $1 | sort -n | head -n 1; }
echo "token: $size_mib MiB, $runs runs (median and best; the command lines as run)"
for entry in "${cases[@]}"; do
  name="${entry%%@@*}"
  printf '%-34s %6s s, best %6s s   (runs: %s)\n' "$name:" "$(med "${times[$name]}")" \
    "$(best "${times[$name]}")" "${times[$name]% }"
done
ratio() { awk -v v="$1" -v w="$2" 'BEGIN { printf "%.2f", v / w }'; }
# Medians, then bests: on a busy machine a run now and then takes far longer, and the best run
# shows what the program itself costs.
ratios() {
  printf '%s, best %s' "$(ratio "$(med "${times[$1]}")" "$(med "${times[$2]}")")" \
    "$(ratio "$(best "${times[$1]}")" "$(best "${times[$2]}")")"
}
share() { awk -v p="$1" -v t="$token_bytes" 'BEGIN { printf "%d KiB = %.3f x the token", p, p * 1024 / t }'; }
echo "time ratio, file  -> /dev/null:     $(ratios 'validator < FILE > /dev/null' 'cat FILE | wc -c')  (to cat FILE | wc -c)"
echo "time ratio, pipe  -> /dev/null:     $(ratios 'cat FILE | validator > /dev/null' 'cat FILE | wc -c')  (to cat FILE | wc -c)"
echo "time ratio, file  -> OUT:           $(ratios 'validator < FILE > OUT' 'cat FILE > OUT')  (to cat FILE > OUT)"
echo "time ratio, pipe  -> OUT:           $(ratios 'cat FILE | validator > OUT' 'cat FILE > OUT')  (to cat FILE > OUT)"
echo "time ratio, pipe  -> OUT:           $(ratios 'cat FILE | validator > OUT' 'cat FILE | cat > OUT')  (to cat FILE | cat > OUT)"
echo "validator peak RSS, file -> /dev/null: $(share "$(med "${peaks['validator < FILE > /dev/null']}")")"
echo "validator peak RSS, file -> OUT:       $(share "$(med "${peaks['validator < FILE > OUT']}")")"
echo "validator peak RSS, pipe -> /dev/null: $(share "$pipe_peak_null")"
echo "validator peak RSS, pipe -> OUT:       $(share "$pipe_peak_file")"
