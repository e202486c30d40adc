#!/bin/sh
# Each Windows program that is shipped is one as a user gets it: a Windows
# (GUI) program, so no console window opens behind it; with no debug
# sections (mingw's start-up code brings them unless the link strips
# them); asking for Windows 5.01 at most; importing only what its list
# allows (check_imports.sh).
#   check_shipped.sh PROGRAM IMPORT_LIST [PROGRAM IMPORT_LIST...]
set -eu
[ $# -ge 2 ] && [ $(($# % 2)) -eq 0 ] || { echo "usage: $0 PROGRAM LIST..." >&2; exit 2; }
here=$(dirname "$0")
failures=0
fail() { echo "check_shipped: $*" >&2; failures=$((failures + 1)); }
while [ $# -gt 0 ]; do
    program=$1 list=$2
    shift 2
    llvm-readobj --file-headers "$program" | grep -q 'Subsystem: IMAGE_SUBSYSTEM_WINDOWS_GUI' ||
        fail "$program is not a Windows (GUI) program"
    debug=$(llvm-objdump -h "$program" | awk '$2 ~ /^\.(debug|zdebug)/ {print $2}' | paste -sd' ')
    [ -z "$debug" ] || fail "$program has debug sections: $debug"
    sh "$here/check_os_version.sh" "$program" >/dev/null || fail "$program asks for a newer Windows"
    sh "$here/check_imports.sh" "$program" "$list" || fail "$program imports more than $list"
done
[ $failures -eq 0 ] && echo "check_shipped: as shipped"
exit $failures
