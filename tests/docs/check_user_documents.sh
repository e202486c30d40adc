#!/bin/sh
# The documents that are installed for users (the manual pages and
# docs/user/) speak of the installed tree: they name no folder of the
# source tree or the build and nothing of the tests, which a user of the
# installed programs does not have.
#   check_user_documents.sh SOURCE_DIR
set -eu
cd "$1"
folders='build|scripts|tests|src|hosts|cmake|bench|docs|examples|web|\.ci'
hits=$(mktemp)
trap 'rm -f "$hits"' EXIT
status=0
for file in docs/user/*.md docs/man/*; do
    if grep -nE "(^|[^[:alnum:]_./~<>-])($folders)/" "$file" >"$hits" ||
       grep -nwE 'ctest|gtest|GoogleTest|test\.sh' "$file" >>"$hits"; then
        echo "$file names the source tree or the tests:" >&2
        sed 's/^/  /' "$hits" >&2
        status=1
    fi
done
exit $status
