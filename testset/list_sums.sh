#!/bin/sh
# Prints the SHA-256 sums of a generated test set, in the form of testset/sha256sums.txt:
# list_sums.sh DIRECTORY
set -eu
[ $# -eq 1 ] || { echo "usage: list_sums.sh DIRECTORY" >&2; exit 2; }
cd "$1"
[ -f manifest.tsv ] || { echo "list_sums.sh: no manifest.tsv in $1" >&2; exit 1; }
# Byte order for the file names, whatever the locale.
LC_ALL=C
export LC_ALL
sha256sum manifest.tsv [0-9][0-9][0-9].in [0-9][0-9][0-9].ans
