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

# Every import, "DLL function" (DLL in capitals), delay-loaded ones too; an
# import by ordinal has no name and so matches no line of the list.
allowed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/xp-imports.list" | awk '{print $1, $2}')
imports=$(llvm-readobj --coff-imports "$module" | awk '
    /^ *Name: / { dll = toupper($2) }
    /^ *Symbol: / { name = $2; if (name ~ /^\(/) name = ""; print dll, name }')
[ -n "$imports" ] || fail "no imports found"
for dll in $(echo "$imports" | awk '{print $1}' | sort -u); do
    echo "$allowed" | awk '{print $1}' | grep -qxF "$dll" ||
        fail "it depends on $dll, not a system DLL of every Windows (a run-time library?)"
done
unexpected=$(echo "$imports" | grep -vxF "$allowed" || true)
if [ -n "$unexpected" ]; then
    while read -r line; do
        fail "it imports $line, which is not in xp-imports.list"
    done <<EOF
$unexpected
EOF
fi

[ $failures -eq 0 ] && echo "check_dll: $module is as expected"
exit $failures
