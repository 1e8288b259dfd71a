#!/usr/bin/env bash
# Installs the Debian packages that building and testing the package need, when any is missing.
#   scripts/install_deps.sh              what building and the main job need
#   scripts/install_deps.sh --for-tests  that, and what only the tests need
# Exit codes: 0 everything is there, 2 misuse, 3 a package this Debian release does not have,
# 4 apt-get failed.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev
          libyaml-cpp-dev nlohmann-json3-dev libcli11-dev libssl-dev python3 time
          libcmark-dev libzip-dev pkg-config  # the export: statements and zips
          texlive-latex-base  # the CMS export renders statement.pdf with pdflatex (base LaTeX, CM fonts)
          libseccomp-dev)  # the sandbox of every judged run: its system call filter

# Needed by some tests only, never by the main job.
test_packages=(chromium tidy  # the report page: rendered in a headless browser, and validated
               # the release's default clang and its libFuzzer (in the compiler-rt package) for
               # the fuzz preset and its smoke run (scripts/fuzz.sh); llvm for the corpora's
               # coverage. Unversioned names, so that each Debian release brings its own.
               clang libclang-rt-dev llvm
               g++-mingw-w64-x86-64-posix)  # the validator's Windows build (validator_builds_for_windows)

case "${1:-}" in
  "") ;;
  --for-tests) packages+=("${test_packages[@]}") ;;
  -h|--help) sed -n '2,6s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "install_deps: unknown option $1 (--for-tests, --help)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update || { echo "install_deps: apt-get update failed: check the machine's apt sources and network" >&2; exit 4; }
# A package the release lacks would end apt-get with its own message and code: name it first.
unknown=()
for p in "${missing[@]}"; do
  policy="$(apt-cache policy "$p" 2>/dev/null)"  # whole, before grep: no early close of the pipe
  grep -q 'Candidate: [^(]' <<< "$policy" || unknown+=("$p")
done
if [ ${#unknown[@]} -ne 0 ]; then
  echo "install_deps: this Debian release ($(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")) has no package ${unknown[*]}: install an equivalent by hand, then run again" >&2
  exit 3
fi
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "${missing[@]}" ||
  { echo "install_deps: apt-get install of ${missing[*]} failed (its output is above)" >&2; exit 4; }
