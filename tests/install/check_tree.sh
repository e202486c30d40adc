#!/bin/sh
# The installed tree (moved after installing, see stage.sh) holds what it
# should and works where it now is: the files in their folders and nothing
# of the Windows build; no installed file names the build, the sources or
# the place it was installed to, and no program or library carries a
# run-time search path; the programs print the project's version; the
# installed renderer finds the installed module and makes the same frames
# as the built one; pkg-config's paths point into the moved tree.
# LIBDIR, FREI0R_DIR and LICENSE are the build's layout (FREI0R_DIR empty
# when the build has no frei0r plugin, LICENSE when it installs no licence);
# PROGRAMS and PAGES the programs the build declares and their manual
# pages as installed, each a list with spaces.
#   check_tree.sh SCRATCH_DIR BUILD_DIR SOURCE_DIR LIBDIR VERSION FREI0R_DIR LICENSE PROGRAMS PAGES
set -eu
scratch=$1 build=$(cd "$2" && pwd) source_dir=$(cd "$3" && pwd) libdir=$4 version=$5 frei0r_dir=$6
license=$7 programs=$8 pages=$9
tree=$scratch/moved
failures=0
fail() { echo "check_tree: $*" >&2; failures=$((failures + 1)); }

[ -n "$programs" ] || fail "no programs named"
for program in $programs; do
    [ -f "$tree/bin/$program" ] || fail "no bin/$program"
done
for page in $pages; do
    [ -f "$tree/$page" ] || fail "no $page"
done
for file in "$libdir/ostrel/Ostrel.Kalto.so" \
        include/ostrel/Scene.h include/ostrel/HostServices.h include/ostrel/WindowsTypes.h \
        include/ostrel/SceneAbi.h include/ostrel/Version.h \
        "$libdir/cmake/Ostrel/OstrelConfig.cmake" "$libdir/cmake/Ostrel/OstrelConfigVersion.cmake" \
        "$libdir/pkgconfig/ostrel.pc" \
        share/doc/ostrel/README.md ${frei0r_dir:+"$frei0r_dir/kalto.so"}; do
    [ -f "$tree/$file" ] || fail "no $file"
done
if [ -n "$license" ]; then
    cmp -s "$tree/$license" "$source_dir/LICENSE" || fail "no $license, the sources' LICENSE"
fi
if find "$tree" -name Ostrel.Kalto -o -name '*.exe' -o -name '*.dll' | grep .; then
    fail "Windows files in the tree (they go into the zip only)"
fi

for place in "$scratch/installed" "$build" "$source_dir"; do
    if grep -rIlF "$place" "$tree" >"$scratch/naming"; then
        fail "installed files name $place:"; cat "$scratch/naming" >&2
    fi
done
find "$tree" -type f | while read -r file; do
    if readelf -d "$file" 2>/dev/null | grep -E 'RPATH|RUNPATH'; then
        echo "$file"
    fi
done >"$scratch/search_paths"
[ -s "$scratch/search_paths" ] && { fail "run-time search paths:"; cat "$scratch/search_paths" >&2; }

for program in $programs; do
    printed=$("$tree/bin/$program" --version) || fail "$program --version failed"
    [ "$printed" = "$program $version" ] || fail "$program --version printed \"$printed\""
done

render="--frames 60 --keys enter@20,up+left@30-50 --raw"
# shellcheck disable=SC2086
"$tree/bin/kalto-render" $render "$scratch/installed.raw" --force || fail "the installed renderer failed"
# shellcheck disable=SC2086
"$build/kalto-render" $render "$scratch/built.raw" --force
cmp -s "$scratch/installed.raw" "$scratch/built.raw" ||
    fail "the installed renderer makes other frames than the built one"

# A program without its module says where it looked, as a plain path.
mkdir -p "$scratch/alone/bin"
cp "$tree/bin/kalto-render" "$scratch/alone/bin/"
message=$("$scratch/alone/bin/kalto-render" --frames 1 --raw "$scratch/alone.raw" 2>&1) &&
    fail "it ran without a module"
case "$message" in
*"$scratch/alone/$libdir/ostrel/Ostrel.Kalto.so: no such module file"*) ;;
*) fail "without a module it says: $message" ;;
esac

export PKG_CONFIG_PATH="$tree/$libdir/pkgconfig"
module=$(pkg-config --variable=module ostrel)
[ "$(realpath "$module")" = "$(realpath "$tree/$libdir/ostrel/Ostrel.Kalto.so")" ] ||
    fail "pkg-config's module is $module"
[ "$(pkg-config --modversion ostrel)" = "$version" ] || fail "pkg-config's version is $(pkg-config --modversion ostrel)"
include=$(pkg-config --cflags-only-I ostrel | sed 's/^-I//; s/ *$//')
[ -f "$include/ostrel/Scene.h" ] || fail "pkg-config's include folder is $include"

[ $failures -eq 0 ] && echo "check_tree: the moved tree in $tree is whole and works"
exit $failures
