#!/bin/sh
# The Debian package, made by cpack from the build as scripts/package.sh
# makes it: its control fields (the project's version, the dependencies
# dpkg-shlibdeps found, both descriptions), its contents (all under /usr,
# the files Debian asks for), kalto-render run from the package unpacked
# into a scratch root, and lintian finding no error.
#   deb.sh BUILD_DIR SCRATCH_DIR VERSION
set -eu
build=$(cd "$1" && pwd) scratch=$2 version=$3
failures=0
fail() { echo "deb: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/ostrel_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { fail "no $deb"; ls "$scratch" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ostrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
for field_name in Maintainer Section Priority Installed-Size; do
    [ -n "$(field $field_name)" ] || fail "no $field_name"
done
depends=$(field Depends)
printf '%s\n' "$depends" | sed 's/ *([^)]*)//g; s/, */\n/g' >"$scratch/depends"
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libgif7; do
    grep -qxF "$library" "$scratch/depends" || fail "Depends has no $library: $depends"
done
description=$(field Description)
[ -n "$(printf '%s\n' "$description" | head -n 1)" ] || fail "no short description"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$scratch/contents"
if grep -v '^\./usr/' "$scratch/contents"; then fail "files outside /usr"; fi
for file in bin/kalto-view bin/kalto-render lib/ostrel/Ostrel.Kalto.so include/ostrel/Scene.h \
        include/ostrel/HostServices.h lib/cmake/Ostrel/OstrelConfig.cmake lib/pkgconfig/ostrel.pc \
        share/man/man1/kalto-view.1.gz share/man/man1/kalto-render.1.gz \
        share/doc/ostrel/copyright share/doc/ostrel/changelog.Debian.gz share/doc/ostrel/README.md; do
    grep -qx "\./usr/$file" "$scratch/contents" || fail "no /usr/$file in the package"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/kalto-render" --version)" = "kalto-render $version" ] || fail "kalto-render --version"
"$root/usr/bin/kalto-render" --frames 30 --keys enter@10 --raw "$scratch/packaged.raw" ||
    fail "kalto-render from the package failed"
"$build/kalto-render" --frames 30 --keys enter@10 --raw "$scratch/built.raw"
cmp -s "$scratch/packaged.raw" "$scratch/built.raw" || fail "the packaged renderer makes other frames"

if ! lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1; then
    fail "lintian found errors:"; cat "$scratch/lintian.log" >&2
fi

[ $failures -eq 0 ] && echo "deb: $deb is whole and works"
exit $failures
