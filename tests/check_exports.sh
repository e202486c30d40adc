#!/bin/sh
# The module publishes GetClass and nothing else of its own.
set -eu
module=$1
exports=$(nm -D --defined-only "$module" | awk '{print $NF}')
if [ "$exports" != "GetClass" ]; then
    echo "expected only GetClass to be exported from $module, found:" >&2
    echo "$exports" >&2
    exit 1
fi
echo "$module exports GetClass only"
