#!/bin/sh
# The icons in the tree (the Windows programs' and the viewer's on
# desktops) are what hosts/icons/make-icons.py draws from this build's
# scene, byte for byte: the script is what makes them, and makes them the
# same every time.
#   icons_from_the_scene.sh SOURCE_DIR RENDERER SCRATCH_DIR
set -eu
source_dir=$1 renderer=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
"$renderer" --frames 281 --raw - | python3 "$source_dir/hosts/icons/make-icons.py" "$scratch"
(cd "$scratch" && find . -type f | sort) >"$scratch/../icons.list"
[ "$(wc -l <"$scratch/../icons.list")" -gt 10 ] || { echo "icons: make-icons.py made only:" >&2; cat "$scratch/../icons.list" >&2; exit 1; }
failures=0
while read -r file; do
    cmp -s "$scratch/$file" "$source_dir/$file" ||
        { echo "icons: $file is not what make-icons.py draws (run it, see its help)" >&2; failures=$((failures + 1)); }
done <"$scratch/../icons.list"
[ $failures -eq 0 ] && echo "icons: the $(wc -l <"$scratch/../icons.list") icon files are make-icons.py's"
exit $failures
