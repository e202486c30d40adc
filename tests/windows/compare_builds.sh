#!/bin/sh
# Runs one script through the native library and through the Windows DLL
# under Wine, and requires the same frame after every call. The script's
# held keys must matter (the native run without them differs), so equal
# runs show that both builds see the keys.
#   compare_builds.sh NATIVE_RUNNER WINDOWS_RUNNER.exe MODULE SCRIPT
set -eu
native_runner=$1 windows_runner=$2 module=$3 script=$4
here=$(dirname "$0")
out=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-compare.XXXXXX")
trap 'rm -rf "$out"' EXIT

"$native_runner" <"$script" >"$out/native"
grep -v '^hold' "$script" | "$native_runner" >"$out/native-without-keys"
if cmp -s "$out/native" "$out/native-without-keys"; then
    echo "compare_builds: the script's keys change nothing" >&2
    exit 1
fi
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
