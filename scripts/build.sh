#!/usr/bin/env bash
# Configures and builds one preset (release by default), quietly: a line a stage, the tools'
# whole output only when a stage fails (it is kept in build/PRESET.log either way).
#   scripts/build.sh [release|sanitize] [--verbose]   --verbose: the tools' output as it comes
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release verbose=0
for argument in "$@"; do
  case "$argument" in
    -h|--help) echo "usage: scripts/build.sh [release|sanitize] [--verbose]  configures and builds one preset (default: release), a line a stage"; exit 0 ;;
    release|sanitize) preset="$argument" ;;
    --verbose) verbose=1 ;;
    *) echo "build: unknown argument $argument (release, sanitize, --verbose, --help)" >&2; exit 2 ;;
  esac
done
mkdir -p build
log="build/$preset.log"
: > "$log"
stage() {  # stage NAME COMMAND...: one line, the command's output into the log
  local name="$1"; shift
  echo "build: $name ($preset)"
  if [ "$verbose" -eq 1 ]; then
    "$@" 2>&1 | tee -a "$log"
    return "${PIPESTATUS[0]}"
  fi
  if ! "$@" >> "$log" 2>&1; then
    cat "$log" >&2
    echo "build: $name ($preset) failed; its whole output is above and in $log" >&2
    return 1
  fi
}
stage configuring cmake --preset "$preset"
stage building cmake --build --preset "$preset" -j "$(nproc)"
