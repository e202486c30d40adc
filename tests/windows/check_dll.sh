#!/bin/sh
# The built module is what a 32-bit Windows host expects: a PE32 i386 DLL
# whose export directory is named "Ostrel.Kalto" and holds one export,
# GetClass at ordinal 1; which loads on Windows XP and later (no newer
# system asked for, nothing imported but the functions of xp-imports.list,
# so no run-time DLL); and whose image version is the project's VERSION.
#   check_dll.sh MODULE VERSION
set -eu
[ $# -eq 2 ] || { echo "usage: $0 MODULE VERSION" >&2; exit 2; }
module=$1 version=$2
here=$(dirname "$0")
failures=0
fail() { echo "check_dll: $*" >&2; failures=$((failures + 1)); }

[ "$(basename "$module")" = Ostrel.Kalto ] || fail "the file is named $(basename "$module")"

headers=$(llvm-readobj --file-headers "$module")
echo "$headers" | grep -q 'Format: COFF-i386' || fail "not a 32-bit i386 PE file"
echo "$headers" | grep -q 'Magic: 0x10B' || fail "not PE32 (optional header magic 0x10B)"
echo "$headers" | grep -q 'IMAGE_FILE_DLL' || fail "not a DLL"

exports=$(llvm-readobj --coff-exports "$module" | tr -d ' ' | grep -E '^(Ordinal|Name):' | paste -sd' ')
[ "$exports" = "Ordinal:1 Name:GetClass" ] || fail "exports are: $exports"

directory=$(i686-w64-mingw32-objdump -p "$module")
echo "$directory" | grep -Eq '^Name[[:space:]]+[0-9a-f]+ Ostrel\.Kalto$' ||
    fail "the export directory is not named Ostrel.Kalto"
echo "$directory" | grep -Eq '^Ordinal Base[[:space:]]+1$' || fail "the ordinal base is not 1"

sh "$here/check_os_version.sh" "$module" >/dev/null || fail "it asks for a Windows newer than 5.01"
image_version=$(echo "$headers" | sed -n 's/^ *M[a-z]*ImageVersion: //p' | paste -sd.)
[ "$image_version" = "${version%.*}" ] || fail "image version $image_version, not ${version%.*}"

sh "$here/check_imports.sh" "$module" "$here/xp-imports.list" >/dev/null ||
    fail "it imports what xp-imports.list does not allow"

[ $failures -eq 0 ] && echo "check_dll: $module is as expected"
exit $failures
