#!/bin/sh
# Compiles one solution as the build asks: compile_or_record.sh RECORD STAND_IN COMPILER ARGS...
# A source that compiles removes RECORD (the compiler's warnings still reach the build's
# output). One that does not leaves the compiler's messages in RECORD and compiles STAND_IN in
# its place, so that its target links and the rest of the build goes on: the runner reads RECORD
# before it runs a program, judges the solution CE with the first error, and never runs the
# stand-in.
record="$1"
stand_in="$2"
shift 2
if "$@" 2>"$record.partial"; then
  cat "$record.partial" >&2
  rm -f "$record" "$record.partial"
  exit 0
fi
mv "$record.partial" "$record"
echo "solution does not compile (the runner judges it CE): $record" >&2
# The same command line with the stand-in as the source: the argument after -c.
source_next=0
for argument in "$@"; do
  shift
  if [ "$source_next" -eq 1 ]; then
    set -- "$@" "$stand_in"
    source_next=0
    continue
  fi
  [ "$argument" = -c ] && source_next=1
  set -- "$@" "$argument"
done
exec "$@"
