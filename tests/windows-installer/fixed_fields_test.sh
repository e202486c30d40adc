#!/bin/sh
# ostrel_msi_fixed_fields on the build's package and on files that are no
# package:
#   fixed_fields_test.sh FIXER MSI
# - the package with another code and time: a few dozen bytes change, the
#   new code is in it and the old one gone, and the same fields written
#   again change nothing;
# - a text file, an empty file, the package cut short, a bad code or time:
#   refused with status 1 and a message, the file left as it was.
set -eu
fixer=$1 msi=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "fixed_fields_test: $*" >&2; failures=$((failures + 1)); }

codes() { grep -a -o '{[0-9A-F-]\{36\}}' "$1" | sort; }
cp "$msi" "$work/package.msi"
"$fixer" "$work/package.msi" '{00000000-1111-2222-3333-444444444444}' 1 || fail "refused the package"
changed=$(cmp -l "$msi" "$work/package.msi" | wc -l)
[ "$changed" -gt 0 ] && [ "$changed" -le 64 ] || fail "$changed bytes changed"
codes "$msi" >"$work/codes.before"
codes "$work/package.msi" >"$work/codes.after"
[ "$(comm -13 "$work/codes.before" "$work/codes.after")" = '{00000000-1111-2222-3333-444444444444}' ] ||
    fail "the new code is not the one new code"
[ "$(comm -23 "$work/codes.before" "$work/codes.after" | wc -l)" -eq 1 ] ||
    fail "not one code replaced (the package code)"
# The same fields written again give the same bytes.
cp "$work/package.msi" "$work/again.msi"
"$fixer" "$work/again.msi" '{00000000-1111-2222-3333-444444444444}' 1
cmp -s "$work/package.msi" "$work/again.msi" || fail "the same fields twice gave other bytes"

printf 'not a package\n' >"$work/text.msi"
: >"$work/empty.msi"
head -c 3000 "$msi" >"$work/short.msi"
for case in "text.msi|{00000000-1111-2222-3333-444444444444}|1|not a compound file" \
            "empty.msi|{00000000-1111-2222-3333-444444444444}|1|not a compound file" \
            "short.msi|{00000000-1111-2222-3333-444444444444}|1|past the end" \
            "package.msi|00000000-1111-2222-3333-444444444444|1|usage" \
            "package.msi|{00000000-1111-2222-3333-44444444444g}|1|usage" \
            "package.msi|{00000000-1111-2222-3333-444444444444}|-5|usage" \
            "package.msi|{00000000-1111-2222-3333-444444444444}|99999999999999999999999|usage"; do
    file=${case%%|*} rest=${case#*|}
    given_code=${rest%%|*} rest=${rest#*|}
    seconds=${rest%%|*} message=${rest#*|}
    cp "$work/$file" "$work/before"
    status=0
    "$fixer" "$work/$file" "$given_code" "$seconds" 2>"$work/said" || status=$?
    [ $status -eq 1 ] || fail "$file $given_code $seconds: status $status, not 1"
    grep -q -F "$message" "$work/said" || fail "$file $given_code $seconds: said $(cat "$work/said")"
    cmp -s "$work/$file" "$work/before" || fail "$file $given_code $seconds: the file changed"
done

[ $failures -eq 0 ] && echo "fixed_fields_test: as expected"
exit $failures
