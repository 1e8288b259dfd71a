#!/usr/bin/env bash
# Runs the coverage-guided fuzz targets (fuzz/, built by the fuzz preset with clang and libFuzzer).
#   scripts/fuzz.sh TARGET SECONDS   one target for SECONDS, on one core
#   scripts/fuzz.sh all SECONDS      every target at once for SECONDS, on every core (at most
#                                    FUZZ_WORKERS processes, default: the number of cores)
#   scripts/fuzz.sh smoke            every target for a fixed number of executions (the tests')
#   scripts/fuzz.sh coverage         the source coverage that the corpora and seeds reach in
#                                    reader/, validator/ and checker/ (llvm-cov, Debian llvm)
#   scripts/fuzz.sh list             the targets
# Prints each target's executions, executions per second, coverage and findings. A finding is
# minimised and kept under build/fuzz/findings/TARGET/; add its bytes as a row to the table of
# tests of the program it broke. Exit codes: 0 no finding, 1 a finding, 2 misuse or a failed build.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(validator_paths reader_lines checker_output checker_files judge_validator judge_checker)
# The longest input each target is given, and the executions of a smoke run (a few seconds each:
# the targets that judge one input many times, or start the exported programs, run fewer).
declare -A max_len=([validator_paths]=256 [reader_lines]=256 [checker_output]=128
                    [checker_files]=256 [judge_validator]=128 [judge_checker]=128)
declare -A smoke_runs=([validator_paths]=3000 [reader_lines]=3000 [checker_output]=300
                       [checker_files]=20000 [judge_validator]=1000 [judge_checker]=1000)
declare -A dictionary=([validator_paths]=validator [reader_lines]=validator
                       [checker_output]=checker [checker_files]=checker
                       [judge_validator]=validator [judge_checker]=checker)

usage() { sed -n '2,12s/^# \{0,1\}//p' "$0"; }
misuse() { echo "fuzz.sh: $1" >&2; usage >&2; exit 2; }

[ $# -ge 1 ] || misuse "expected TARGET SECONDS, all SECONDS, smoke or list"
mode="$1"
case "$mode" in
  -h|--help) usage; exit 0 ;;
  list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  smoke|coverage) [ $# -eq 1 ] || misuse "$mode takes no more arguments" ;;
  all) ;;
  *) [ -n "${max_len[$mode]:-}" ] || misuse "unknown target $mode (scripts/fuzz.sh list)" ;;
esac
seconds=0
if [ "$mode" != smoke ] && [ "$mode" != coverage ]; then
  [ $# -eq 2 ] || misuse "expected SECONDS after $mode"
  [[ "$2" =~ ^[1-9][0-9]*$ ]] || misuse "SECONDS is a positive whole number, not $2"
  seconds="$2"
fi

release=build/release
fuzz_build=build/fuzz
work="$fuzz_build/work"
jobs="${FUZZ_BUILD_JOBS:-6}"

# The test set and the runner (for the judge-side programs) come from the release build.
if [ ! -f "$release/testset/001.in" ] || [ ! -x "$release/runner/runner" ]; then
  scripts/build.sh release >/dev/null || { echo "fuzz.sh: the release build failed" >&2; exit 2; }
fi
{ cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" >/dev/null; } ||
  { echo "fuzz.sh: the fuzz build failed (cmake --build --preset fuzz)" >&2; exit 2; }

mkdir -p "$work"
rm -f "$work"/*.log "$work"/*.log.minimise

# The judge-side programs as a judge gets them: exported, each one source compiled alone with a
# judge's own command line.
judge="$work/judge_side"
rm -rf "$judge"
mkdir -p "$judge"
# --force: the fuzz targets need the judge-side programs alone, whether or not a package run has
# proven the package sound first.
if ! "$release/runner/runner" export --package . --build "$release" --output "$judge/export" \
     --format icpc-legacy --force >"$judge/export.log" 2>&1; then
  echo "fuzz.sh: runner export failed (see $judge/export.log)" >&2
  exit 2
fi
exported="$judge/export/haul-icpc-legacy/haul"
for program in input_validators/haul_validator output_validators/haul_checker; do
  source="$exported/$program/$(basename "$program").cpp"
  if ! g++ -Wall -O2 -std=gnu++20 "$source" -o "$exported/$program/run" >"$judge/build.log" 2>&1; then
    echo "fuzz.sh: the exported $program did not build (see $judge/build.log)" >&2
    exit 2
  fi
done
export HAUL_JUDGE_VALIDATOR="$PWD/$exported/input_validators/haul_validator/run"
export HAUL_JUDGE_CHECKER="$PWD/$exported/output_validators/haul_checker/run"
export HAUL_FUZZ_TESTSET="$PWD/$release/testset"

# Seeds from the self-tests and the test set, made afresh at every run.
seeds="$work/seeds"
rm -rf "$seeds"
for target in "${targets[@]}"; do mkdir -p "$seeds/$target"; done
# A reading program of reader_lines that reads a whole test: int, space, int, space, int, line
# end, end of file (seven operations).
test_reading=$'\x06\x03\x04\x03\x04\x03\x05\x06'
for test in validator/selftests/*.in "$release"/testset/*.in testset/manual/*; do
  [ -f "$test" ] || continue
  name="$(basename "$(dirname "$test")")_$(basename "$test")"
  cp "$test" "$seeds/validator_paths/$name"
  { printf '%s' "$test_reading"; cat "$test"; } >"$seeds/reader_lines/$name"
  sed 's/\r$//' "$test" >"$seeds/judge_validator/$name"
done
for case_dir in checker/selftests/*/; do
  name="$(basename "$case_dir")"
  cp "$case_dir/output" "$seeds/checker_output/$name"
  cp "$case_dir/output" "$seeds/judge_checker/$name"
  { cat "$case_dir/input"; printf '|||'; cat "$case_dir/answer"; printf '|||'; cat "$case_dir/output"; } \
    >"$seeds/checker_files/$name"
done
for answer in "$release"/testset/*.ans; do
  name="testset_$(basename "$answer")"
  cp "$answer" "$seeds/checker_output/$name"
  cp "$answer" "$seeds/judge_checker/$name"
  { cat "${answer%.ans}.in"; printf '|||'; cat "$answer"; printf '|||'; cat "$answer"; } \
    >"$seeds/checker_files/$name"
done

# One fuzzing process: fuzz_one TARGET LOG CORPUS [OPTIONS...]
fuzz_one() {
  local target="$1" log="$2" corpus="$3"
  shift 3
  mkdir -p "$corpus" "$fuzz_build/findings/$target"
  "$fuzz_build/fuzz/fuzz_$target" -max_len="${max_len[$target]}" \
    -dict="fuzz/dictionaries/${dictionary[$target]}.dict" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$fuzz_build/findings/$target/" "$@" \
    "$corpus" "$seeds/$target" >"$log" 2>&1 || true
}

if [ "$mode" = coverage ]; then
  # Every target replays its corpus and seeds once, built for source coverage; one report of the
  # code that reads untrusted bytes, every target's executions merged.
  coverage_build=build/fuzz-coverage
  { cmake --preset fuzz-coverage >/dev/null &&
    cmake --build --preset fuzz-coverage -j "$jobs" >/dev/null; } ||
    { echo "fuzz.sh: the coverage build failed (cmake --build --preset fuzz-coverage)" >&2; exit 2; }
  profiles="$coverage_build/profiles"
  rm -rf "$profiles"
  mkdir -p "$profiles"
  objects=()
  for target in "${targets[@]}"; do
    mkdir -p "$fuzz_build/corpus/$target"
    LLVM_PROFILE_FILE="$profiles/$target.%p.profraw" "$coverage_build/fuzz/fuzz_$target" \
      -runs=0 -max_len="${max_len[$target]}" "$fuzz_build/corpus/$target" "$seeds/$target" \
      >"$work/$target.coverage.log" 2>&1 ||
      { echo "fuzz.sh: $target failed on its corpus (see $work/$target.coverage.log)" >&2; exit 1; }
    objects+=(-object "$coverage_build/fuzz/fuzz_$target")
  done
  llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
  sources=()
  for source in reader/*.cpp validator/main.cpp checker/*.cpp; do
    case "$source" in *_test.cpp | reader/reader_probe.cpp) ;; *) sources+=("$source") ;; esac
  done
  llvm-cov report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" "${sources[@]}"
  exit 0
fi

case "$mode" in
  smoke)
    chosen=("${targets[@]}")
    for target in "${chosen[@]}"; do
      # A fresh corpus and a fixed seed: every smoke run executes the same inputs.
      rm -rf "$work/smoke/$target"
      fuzz_one "$target" "$work/$target.0.log" "$work/smoke/$target" \
        -runs="${smoke_runs[$target]}" -seed=1
    done
    ;;
  all)
    chosen=("${targets[@]}")
    workers="${FUZZ_WORKERS:-$(nproc)}"
    [ "$workers" -ge "${#chosen[@]}" ] || workers="${#chosen[@]}"
    pids=()
    # Each worker is a subshell whose child is the fuzzer: both are ended on an interruption.
    stop_workers() {
      for pid in "${pids[@]}"; do pkill -TERM -P "$pid" 2>/dev/null || true; done
      exit 130
    }
    trap stop_workers INT TERM
    for ((i = 0; i < workers; i++)); do
      target="${chosen[i % ${#chosen[@]}]}"
      fuzz_one "$target" "$work/$target.$i.log" "$fuzz_build/corpus/$target" \
        -max_total_time="$seconds" -reload=1 &
      pids+=($!)
    done
    wait "${pids[@]}"
    trap - INT TERM
    ;;
  *)
    chosen=("$mode")
    fuzz_one "$mode" "$work/$mode.0.log" "$fuzz_build/corpus/$mode" -max_total_time="$seconds"
    ;;
esac

# The figures of every process, summed by target, and every finding, minimised.
findings=0
total=0
printf '%-16s %8s %14s %10s %8s %9s\n' target workers executions "exec/s" cov features
for target in "${chosen[@]}"; do
  logs=("$work/$target".*.log)
  executions=0 rate=0 cov=0 features=0 count=0
  for log in "${logs[@]}"; do
    [ -f "$log" ] || continue
    count=$((count + 1))
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    per_second="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    executions=$((executions + ${executed:-0}))
    rate=$((rate + ${per_second:-0}))
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    c="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
    f="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    [ "${c:-0}" -gt "$cov" ] && cov="$c"
    [ "${f:-0}" -gt "$features" ] && features="$f"
  done
  total=$((total + executions))
  printf '%-16s %8d %14d %10d %8d %9d\n' "$target" "$count" "$executions" "$rate" "$cov" "$features"
  for log in "${logs[@]}"; do
    [ -f "$log" ] || continue
    if grep -qE '^(==[0-9]+== ?ERROR|finding:|SUMMARY: )' "$log"; then
      findings=$((findings + 1))
      artifact="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
      echo "finding in $target: $(grep -m 1 -E '^(finding:|==[0-9]+== ?ERROR|SUMMARY: )' "$log")"
      echo "  log: $log"
      if [ -n "$artifact" ] && [ -f "$artifact" ]; then
        minimised="${artifact}.minimised"
        "$fuzz_build/fuzz/fuzz_$target" -minimize_crash=1 -runs=20000 \
          -exact_artifact_path="$minimised" "$artifact" >"$log.minimise" 2>&1 || true
        [ -f "$minimised" ] || minimised="$artifact"
        echo "  input: $minimised ($(wc -c <"$minimised") bytes):" \
          "$(od -An -c "$minimised" | tr -s ' ' | head -c 300)"
      fi
    fi
  done
done
echo "total executions: $total; findings: $findings"
[ "$findings" -eq 0 ] || exit 1
