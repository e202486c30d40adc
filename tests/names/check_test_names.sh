#!/bin/sh
# Every test registered in the build folder $1 is named area.case: a lower
# case area, a point, then the case, with no spaces (so `ctest -R area`
# selects whole groups and a parameter never shows as its bytes).
set -eu
names=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "no tests listed in $1" >&2; exit 1; }
bad=$(printf '%s\n' "$names" | grep -Ev '^[a-z][a-z0-9_]*\.[^ ]+$' || true)
if [ -n "$bad" ]; then
    echo "test names not of the form area.case:" >&2
    printf '%s\n' "$bad" | sed 's/^/  /' >&2
    exit 1
fi
