#!/bin/sh
# Runs a command that must fail with a given exit status and say why.
#   expect_failure.sh STATUS MESSAGE command [argument...]
set -u
expected=$1 message=$2
shift 2
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne "$expected" ]; then
    echo "expect_failure: exit status $status, not $expected" >&2
    exit 1
fi
if ! printf '%s' "$output" | grep -qF -- "$message"; then
    echo "expect_failure: no \"$message\" in the output" >&2
    exit 1
fi
