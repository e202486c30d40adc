#!/bin/sh
# The installed tree's desktop files: the entry passes desktop-file-validate
# and runs the installed viewer; its icon is in the hicolor theme at every
# size (each PNG as large as its folder says) and as an SVG; the AppStream
# metainfo passes appstreamcli validate-tree with nothing above a pedantic
# hint, names the entry, and holds this release.
#   desktop_files.sh TREE ID VERSION RELEASE_DATE
set -eu
tree=$1 id=$2 version=$3 date=$4
failures=0
fail() { echo "desktop: $*" >&2; failures=$((failures + 1)); }

entry=$tree/share/applications/$id.desktop
metainfo=$tree/share/metainfo/$id.metainfo.xml
[ -f "$entry" ] || { fail "no $entry"; exit 1; }
[ -f "$metainfo" ] || { fail "no $metainfo"; exit 1; }
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
[ -z "$report" ] || fail "desktop-file-validate: $report"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = kalto-view ] && [ -x "$tree/bin/kalto-view" ] || fail "Exec=$(value Exec) is not the viewer"
[ "$(value Icon)" = "$id" ] || fail "Icon=$(value Icon), not $id"
[ "$(value Categories)" = "Graphics;" ] || fail "Categories=$(value Categories)"

icons=$tree/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x$size/apps/$id.png
    [ -f "$png" ] || { fail "no $png"; continue; }
    # The PNG's own width and height (IHDR, bytes 16 to 23).
    measured=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
    [ "$measured" = "${size}x$size" ] || fail "$png is $measured"
done
grep -q '<svg ' "$icons/scalable/apps/$id.svg" || fail "no scalable icon $icons/scalable/apps/$id.svg"

if ! appstreamcli validate-tree --pedantic --no-net --strict "$tree" >"$tree/../appstream.log" 2>&1; then
    fail "appstreamcli validate-tree:"; cat "$tree/../appstream.log" >&2
fi
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -qF "<release version=\"$version\" date=\"$date\"/>" "$metainfo" || fail "the metainfo has no release $version of $date"

[ $failures -eq 0 ] && echo "desktop: $id's entry, icons and metainfo are whole and valid in $tree"
exit $failures
