#!/bin/sh
# Each Windows file given asks for no newer Windows than 5.01 (XP) in its
# PE header, as operating-system and as subsystem version: a loader refuses
# a file that asks for a newer one than its own.
#   check_os_version.sh FILE...
set -eu
[ $# -ge 1 ] || { echo "usage: $0 FILE..." >&2; exit 2; }
failures=0
for file in "$@"; do
    headers=$(llvm-readobj --file-headers "$file") || { failures=$((failures + 1)); continue; }
    for kind in OperatingSystem Subsystem; do
        major=$(echo "$headers" | sed -n "s/^ *Major${kind}Version: //p")
        minor=$(echo "$headers" | sed -n "s/^ *Minor${kind}Version: //p")
        if [ -z "$major" ] || [ -z "$minor" ] || [ $((major * 100 + minor)) -gt 501 ]; then
            echo "check_os_version: $file: $kind version $major.$minor, above 5.01" >&2
            failures=$((failures + 1))
        fi
    done
done
[ $failures -eq 0 ] && echo "check_os_version: $# files ask for Windows 5.01 or older"
exit $failures
