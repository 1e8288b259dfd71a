#!/bin/sh
# Parses one Python solution as python3 would before running it: parse_or_record.sh SOURCE RECORD
# A source that parses removes RECORD; one that does not leaves the error in RECORD as
# "NAME.py:LINE:COLUMN: error: MESSAGE", which the runner reads as the verdict CE. Exits 0 both
# ways, so that the rest of the build goes on.
python3 - "$1" "$2" <<'PYTHON'
import ast, os, sys
source, record = sys.argv[1], sys.argv[2]
try:
    with open(source, "rb") as file:
        ast.parse(file.read(), os.path.basename(source))
except SyntaxError as error:
    with open(record, "w") as out:
        out.write("%s:%s:%s: error: %s: %s\n" % (os.path.basename(source), error.lineno,
                                                 error.offset, type(error).__name__, error.msg))
    sys.stderr.write("solution does not parse (the runner judges it CE): %s\n" % record)
else:
    if os.path.exists(record):
        os.remove(record)
PYTHON
