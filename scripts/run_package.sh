#!/usr/bin/env bash
# The package's main job: sets up the machine, builds the release preset (which also generates
# the test set), then runs the runner on the package with that build: the validator and checker
# self-tests, every test validated, every solution on every test, and the check against
# problem.yaml and solutions/submissions.yaml. Arguments go to the runner (see runner --help).
# The page of the result, build/release/runner/report.html, is named once the runner is done.
# Once the package is sound, it is exported in every judge format (runner export, which reads the
# run's report) and the places of the exports are printed; a run of some solutions or tests only
# (--solution, --test) exports nothing.
# Exit code: the runner's (0 sound, 1 not as declared, 2 could not run, 128 + signal
# interrupted), or the export's when the package is sound but cannot be exported, or 3 when
# setting up or building failed (one line on standard error after the tools' output): a failed
# build is neither a package that is not sound nor one that could not be run.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly build_failed=3
# Help changes nothing: it is shown before anything is set up or built, with the runner's own
# options when a runner is built already.
for argument in "$@"; do
  case "$argument" in
    -h|--help)
      echo "usage: scripts/run_package.sh [RUNNER OPTIONS]  sets up, builds the release preset, runs the package and exports it"
      echo "exit codes: the runner's, then the export's; 3 when setting up or building failed"
      if [ -x build/release/runner/runner ]; then
        echo
        exec build/release/runner/runner --help
      fi
      echo "(the runner's options: build/release/runner/runner --help, once built)"
      exit 0 ;;
  esac
done
scripts/install_deps.sh || { echo "run_package: setting up the machine failed" >&2; exit "$build_failed"; }
scripts/build.sh release || { echo "run_package: the release build failed" >&2; exit "$build_failed"; }
status=0
scripts/with_control_groups.sh build/release/runner/runner --package . --build build/release "$@" || status=$?
[ ! -f build/release/runner/report.html ] || echo "report page: build/release/runner/report.html"
[ "$status" -eq 0 ] || exit "$status"
# The export asks the run's report to prove the package sound: a run of some solutions or tests
# proves nothing, and a report written elsewhere is the one to read.
report=()
previous=""
for argument in "$@"; do
  case "$previous:$argument" in
    *:--solution|*:--solution=*|*:--test|*:--test=*)
      echo
      echo "exports: none (a run of some solutions or tests only proves no package sound)"
      exit 0 ;;
    --report:*) report=(--report "$argument") ;;
    *:--report=*) report=("$argument") ;;
  esac
  previous="$argument"
done
echo
echo "exports (a directory named haul and a zip of its contents per judge format):"
exec build/release/runner/runner export --package . --build build/release "${report[@]}"
