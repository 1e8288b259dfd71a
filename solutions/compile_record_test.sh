#!/bin/sh
# Test of the solutions' compile step: a source that compiles leaves its object and no record
# (an old record is removed); one that does not leaves the compiler's first error in the record
# and the stand-in's object, and the step succeeds; a Python source that does not parse is
# recorded as "NAME.py:LINE:COLUMN: error: ..." and one that parses removes the record.
#   compile_record_test.sh COMPILER
set -u
here="$(cd "$(dirname "$0")" && pwd)"
compiler="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "compile_record_test: $*"; failed=1; }
cd "$work"
printf 'int main() { return 0; }\n' > good.cpp
printf 'int main() { int x = ; }\n' > bad.cpp
cp "$here/did_not_compile.stand_in" stand_in.cpp
echo old > good.compile-error
sh "$here/compile_or_record.sh" good.compile-error stand_in.cpp "$compiler" -o good.o -c good.cpp 2>/dev/null ||
  fail "a source that compiles failed the step"
[ -f good.o ] || fail "no object of a source that compiles"
[ ! -e good.compile-error ] || fail "the record of a source that compiles was kept"
sh "$here/compile_or_record.sh" bad.compile-error stand_in.cpp "$compiler" -o bad.o -c bad.cpp 2>/dev/null ||
  fail "a source that does not compile failed the step"
[ -f bad.o ] || fail "no stand-in object for a source that does not compile"
grep -q 'bad.cpp:1:22: error: expected primary-expression' bad.compile-error ||
  fail "the record lacks the compiler's error: $(cat bad.compile-error 2>&1)"
printf 'print("x"\n' > bad.py
printf 'print("x")\n' > good.py
echo old > good.py-record
sh "$here/parse_or_record.sh" bad.py bad.py-record 2>/dev/null || fail "a bad Python source failed the step"
[ "$(cat bad.py-record 2>&1)" = "bad.py:1:6: error: SyntaxError: '(' was never closed" ] ||
  [ "$(cut -d: -f1,2,4,5 bad.py-record 2>&1)" = "bad.py:1: error: SyntaxError" ] ||
  fail "the Python record: $(cat bad.py-record 2>&1)"
sh "$here/parse_or_record.sh" good.py good.py-record 2>/dev/null || fail "a good Python source failed the step"
[ ! -e good.py-record ] || fail "the record of a Python source that parses was kept"
exit "$failed"
