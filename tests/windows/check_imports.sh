#!/bin/sh
# A Windows file imports nothing but the functions its list allows, from
# no DLL but those the list names (a list line: "DLL function", the DLL in
# capitals, then a comment). Delay-loaded imports count too; an import by
# ordinal has no name and so matches no line of a list.
#   check_imports.sh FILE LIST
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE LIST" >&2; exit 2; }
file=$1 list=$2
failures=0
fail() { echo "check_imports: $file: $*" >&2; failures=$((failures + 1)); }

allowed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$list" | awk '{print $1, $2}')
imports=$(llvm-readobj --coff-imports "$file" | awk '
    /^ *Name: / { dll = toupper($2) }
    /^ *Symbol: / { name = $2; if (name ~ /^\(/) name = ""; print dll, name }')
[ -n "$imports" ] || fail "no imports found"
for dll in $(echo "$imports" | awk '{print $1}' | sort -u); do
    echo "$allowed" | awk '{print $1}' | grep -qxF "$dll" ||
        fail "it depends on $dll, which $(basename "$list") does not name"
done
unexpected=$(echo "$imports" | grep -vxF "$allowed" || true)
if [ -n "$unexpected" ]; then
    while read -r line; do
        fail "it imports $line, which is not in $(basename "$list")"
    done <<LINES
$unexpected
LINES
fi
[ $failures -eq 0 ] && echo "check_imports: $file imports only what $(basename "$list") allows"
exit $failures
