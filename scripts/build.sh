#!/usr/bin/env bash
# Configures and builds one preset (release by default): scripts/build.sh [release|sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-release}" in
  -h|--help) echo "usage: scripts/build.sh [release|sanitize]  configures and builds one preset (default: release)"; exit 0 ;;
  release|sanitize) preset="${1:-release}" ;;
  *) echo "build: unknown preset $1 (release, sanitize, --help)" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
