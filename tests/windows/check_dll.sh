#!/bin/sh
# The built module is what a 32-bit Windows host expects: a PE32 i386 DLL
# whose export directory is named "Ostrel.Kalto" and holds one export,
# GetClass at ordinal 1, and which imports from KERNEL32, USER32 and GDI32
# only.
set -eu
module=$1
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

imports=$(llvm-readobj --coff-imports "$module" | sed -n 's/^ *Name: //p' | tr 'a-z' 'A-Z' | sort | paste -sd' ')
[ "$imports" = "GDI32.DLL KERNEL32.DLL USER32.DLL" ] || fail "imports are: $imports"

[ $failures -eq 0 ] && echo "check_dll: $module is as expected"
exit $failures
