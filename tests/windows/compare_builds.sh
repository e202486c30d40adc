#!/bin/sh
# Runs one script through the native library and through the Windows DLL
# under Wine, and requires the same frame after every call.
#   compare_builds.sh NATIVE_RUNNER WINDOWS_RUNNER.exe MODULE SCRIPT
set -eu
native_runner=$1 windows_runner=$2 module=$3 script=$4
here=$(dirname "$0")
out=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-compare.XXXXXX")
trap 'rm -rf "$out"' EXIT

"$native_runner" <"$script" >"$out/native"
"$here/wine-run.sh" "$windows_runner" "$module" <"$script" >"$out/windows.crlf"
tr -d '\r' <"$out/windows.crlf" >"$out/windows"

calls=$(wc -l <"$out/native")
if [ "$calls" -eq 0 ]; then
    echo "compare_builds: the native run gave no frames" >&2
    exit 1
fi
if ! diff "$out/native" "$out/windows" >"$out/diff"; then
    echo "compare_builds: the builds differ (native < > windows):" >&2
    head -20 "$out/diff" >&2
    exit 1
fi
echo "compare_builds: $calls frames identical"
