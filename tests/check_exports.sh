#!/bin/sh
# A library publishes the given names and nothing else of its own:
#   check_exports.sh LIBRARY NAME... [--imports-none PREFIX]
# With --imports-none, it also takes no symbol starting with PREFIX from the
# process that loads it.
set -eu
library=$1
shift
expected=""
imports_none=""
while [ $# -gt 0 ]; do
    case "$1" in
        --imports-none) imports_none=$2; shift 2 ;;
        *) expected="$expected$1
"; shift ;;
    esac
done
exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)
expected=$(printf '%s' "$expected" | sort)
if [ "$exports" != "$expected" ]; then
    echo "expected $library to export exactly:" >&2
    echo "$expected" >&2
    echo "found:" >&2
    echo "$exports" >&2
    exit 1
fi
if [ -n "$imports_none" ]; then
    imports=$(nm -D --undefined-only "$library" | awk '{print $NF}' | grep "^$imports_none" || true)
    if [ -n "$imports" ]; then
        echo "$library takes from its host:" >&2
        echo "$imports" >&2
        exit 1
    fi
fi
echo "$library exports" $expected "only"
