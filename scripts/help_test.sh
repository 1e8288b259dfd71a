#!/usr/bin/env bash
# Test: every script answers --help with exit code 0 and a usage text on standard output, and
# neither installs, configures nor builds first (a script that built would take minutes, not a
# moment): the build and install tools are shims here that note any call.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=0
shims="$(mktemp -d)"
trap 'rm -rf "$shims"' EXIT
for tool in cmake ctest make ninja apt-get sudo g++ c++ clang++; do
  printf '#!/bin/sh\necho %s >> "%s/called"\nexit 1\n' "$tool" "$shims" > "$shims/$tool"
  chmod +x "$shims/$tool"
done
for script in scripts/*.sh; do
  [ "$script" = scripts/help_test.sh ] && continue
  rm -f "$shims/called"
  output="$(PATH="$shims:$PATH" timeout 20 bash "$script" --help 2>&1)"
  status=$?
  called="$(cat "$shims/called" 2>/dev/null | tr '\n' ' ')"
  if [ "$status" -ne 0 ] || [ -z "$output" ] || [ -n "$called" ]; then
    echo "$script --help: exit code $status, tools called: ${called:-none}"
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
