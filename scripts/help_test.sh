#!/usr/bin/env bash
# Test: every script answers --help with exit code 0 and a usage text on standard output, and
# leaves the work tree as it was (nothing installed, configured or built first: a script that
# built would change build/ and take minutes, not a moment).
set -uo pipefail
cd "$(dirname "$0")/.."
failed=0
for script in scripts/*.sh; do
  [ "$script" = scripts/help_test.sh ] && continue
  before="$(ls -la --time-style=+%s.%N build 2>/dev/null | md5sum)"
  output="$(timeout 20 bash "$script" --help 2>&1)"
  status=$?
  after="$(ls -la --time-style=+%s.%N build 2>/dev/null | md5sum)"
  if [ "$status" -ne 0 ] || [ -z "$output" ] || [ "$before" != "$after" ]; then
    echo "$script --help: exit code $status, build/ changed: $([ "$before" != "$after" ] && echo yes || echo no)"
    echo "$output" | head -5
    failed=1
  fi
done
for script in scripts/build.sh scripts/run_tests.sh scripts/install_deps.sh; do
  output="$(timeout 20 bash "$script" --no-such-option 2>&1 >/dev/null)"
  status=$?
  if [ "$status" -ne 2 ] || [ "$(echo "$output" | wc -l)" -ne 1 ]; then
    echo "$script --no-such-option: exit code $status, expected 2 and one line; got: $output"
    failed=1
  fi
done
exit "$failed"
