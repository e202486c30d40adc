#!/bin/sh
# The Debian packages, made by scripts/package.sh (the upstream tarball by
# git archive, dpkg-buildpackage on it, debhelper's own defaults, the tests
# in dh_auto_test), built twice: the second copy in another folder, with
# another umask, time zone and locale and without the tests, must give the
# same bytes in the upstream tarball, the source package and every binary
# package. Then the first build's: lintian --pedantic on the .changes (the
# source and every package) finds no error or warning, and each pedantic
# or informational tag it reports is explained in debian/; each package
# holds its part, in the folders the build's layout names, and the module
# package is Multi-Arch: same with the programs and the SDK depending on
# it; unpacked into a scratch root the programs run and make the built
# renderer's frames, the plugin does in ffmpeg, and examples/minimal-host
# builds against the packaged SDK.
#   deb.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR VERSION
set -eu
source_dir=$(cd "$1" && pwd) build=$(cd "$2" && pwd) scratch=$3 version=$4
failures=0
fail() { echo "deb: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# build_packages FOLDER UMASK TZ LOCALE DEB_BUILD_OPTIONS
build_packages() {
    mkdir -p "$1"
    (
        umask "$2"
        TZ=$3 LC_ALL=$4 DEB_BUILD_OPTIONS="$5 parallel=$(nproc)" \
            "$source_dir/scripts/package.sh" --debian "$1" >"$1/build.log" 2>&1
    ) || { tail -n 60 "$1/build.log" >&2; return 1; }
}
build_packages "$scratch/one" 022 UTC C.UTF-8 "" || { fail "dpkg-buildpackage failed"; exit 1; }
build_packages "$scratch/second/copy" 077 Pacific/Kiritimati POSIX nocheck ||
    { fail "the second dpkg-buildpackage failed"; exit 1; }

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] ||
    fail "debian/changelog is at $debian_version, the sources at $version"
changes=$scratch/one/ostrel_${debian_version}_$arch.changes
[ -f "$changes" ] || { fail "no $changes"; ls "$scratch/one" >&2; exit 1; }

# What both builds made (the .buildinfo and .changes name the build's
# folder and time, so they are left out).
(cd "$scratch/one" && ls ./*.deb ./*.dsc ./*.tar.*) >"$scratch/made"
grep -qxF "./ostrel_$version.orig.tar.gz" "$scratch/made" || fail "no upstream tarball ostrel_$version.orig.tar.gz"
(cd "$scratch/second/copy" && ls ./*.deb ./*.dsc ./*.tar.*) | cmp -s - "$scratch/made" ||
    fail "the two builds made other files"
while read -r file; do
    cmp -s "$scratch/one/$file" "$scratch/second/copy/$file" || echo "$file"
done <"$scratch/made" >"$scratch/differing"
if [ -s "$scratch/differing" ]; then
    fail "these differ between the two builds: $(tr '\n' ' ' <"$scratch/differing")"
else
    echo "deb: $(wc -l <"$scratch/made") files, byte-identical from both builds"
fi
grep '[.]deb$' "$scratch/made" >"$scratch/debs"

status=0
lintian --pedantic --display-info "$changes" >"$scratch/lintian.log" 2>&1 || status=$?
# 2: it found errors, which the next lines show.
[ $status -eq 0 ] || [ $status -eq 2 ] || { fail "lintian could not run:"; cat "$scratch/lintian.log" >&2; }
# No error and no warning but the one no sources can mend (debian/control
# says why): the first upload's changelog entry closes no announcement bug.
if grep -E '^[EW]: ' "$scratch/lintian.log" | grep -v '^W: [^:]*: initial-upload-closes-no-bugs ' |
    grep .; then
    fail "lintian's errors and warnings (above); in full:"; cat "$scratch/lintian.log" >&2
fi
# A tag lintian reports below a warning stays only where debian/ says why.
sed -n 's/^[PI]: [^:]*: \([a-z0-9-]*\).*/\1/p' "$scratch/lintian.log" | sort -u | while read -r tag; do
    grep -rqF "$tag" "$source_dir/debian" || echo "$tag"
done >"$scratch/unexplained"
[ -s "$scratch/unexplained" ] && { fail "lintian tags debian/ does not explain:"; cat "$scratch/unexplained" >&2; }

# package file...: each file is in the package.
expect() {
    package=$1; shift
    deb=$scratch/one/${package}_${debian_version}_$(dpkg-deb -f "$scratch/one/${package}"_*.deb Architecture).deb
    [ -f "$deb" ] || { fail "no package $package"; return; }
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$scratch/$package.contents"
    for file; do
        grep -qxF "$file" "$scratch/$package.contents" || fail "$package has no $file"
    done
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "$package has no long description"
    grep -qxF "/usr/share/doc/$package/copyright" "$scratch/$package.contents" ||
        fail "$package has no copyright file"
}
expect kalto-ostrel "/usr/lib/$multiarch/ostrel/Ostrel.Kalto.so"
expect ostrel /usr/bin/kalto-view /usr/bin/kalto-render \
    /usr/share/man/man1/kalto-view.1.gz /usr/share/man/man1/kalto-render.1.gz \
    /usr/share/bash-completion/completions/kalto-render /usr/share/zsh/vendor-completions/_kalto-render
expect ostrel-dev /usr/include/ostrel/Scene.h /usr/include/ostrel/HostServices.h \
    "/usr/lib/$multiarch/cmake/Ostrel/OstrelConfig.cmake" "/usr/lib/$multiarch/pkgconfig/ostrel.pc" \
    /usr/share/doc/ostrel-dev/examples/minimal-host/minimal_host.cpp
expect ostrel-frei0r-plugin /usr/lib/frei0r-1/kalto.so /usr/share/kdenlive/generators/ostrel.xml \
    /usr/share/ostrel/kalto.mlt
expect gstreamer1.0-ostrel "/usr/lib/$multiarch/gstreamer-1.0/libgstostrel.so"
expect obs-ostrel "/usr/lib/$multiarch/obs-plugins/ostrel-obs.so" \
    /usr/share/obs/obs-plugins/ostrel-obs/locale/en-US.ini
expect ostrel-screensaver /usr/libexec/xscreensaver/kalto-view /usr/share/xscreensaver/config/kalto-view.xml
expect ostrel-web /usr/share/ostrel/web/ostrel.html /usr/share/ostrel/web/ostrel-plain.wasm \
    /usr/share/ostrel/web/ostrel-simd.wasm
# field PACKAGE NAME: the field of the package's control file.
field() { dpkg-deb -f "$(ls "$scratch/one/$1_${debian_version}"_*.deb)" "$2"; }
[ "$(field ostrel-web Architecture)" = all ] || fail "ostrel-web is not Architecture: all"
field obs-ostrel Depends | grep -q '\bobs-studio\b' || fail "obs-ostrel does not depend on obs-studio"
for expected in kalto-ostrel:same ostrel-dev:same gstreamer1.0-ostrel:same ostrel-web:foreign; do
    [ "$(field "${expected%:*}" Multi-Arch)" = "${expected#*:}" ] ||
        fail "${expected%:*} is Multi-Arch: $(field "${expected%:*}" Multi-Arch), not ${expected#*:}"
done
for package in ostrel ostrel-dev; do
    field $package Depends | grep -qF "kalto-ostrel (= $debian_version)" ||
        fail "$package does not depend on the module's package: $(field $package Depends)"
done
depends=$(field ostrel Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 zlib1g libwebp7; do
    printf '%s\n' "$depends" | grep -q "\\b$library\\b" || fail "ostrel's Depends has no $library: $depends"
done
# The licence the packages carry is the sources' LICENSE.
sed -n '/^License: Expat$/,$p' "$source_dir/debian/copyright" | sed '1,/^License: Expat$/d' |
    sed 's/^ //; s/^\.$//' >"$scratch/copyright.text"
sed '1,4d' "$source_dir/LICENSE" | cmp -s - "$scratch/copyright.text" ||
    fail "debian/copyright's licence text is not LICENSE's"

root=$scratch/root
while read -r deb; do dpkg-deb -x "$scratch/one/$deb" "$root"; done <"$scratch/debs"
render() { "$1" --frames 30 --keys enter@10 --raw "$2" --force; }
[ "$("$root/usr/bin/kalto-render" --version)" = "kalto-render $version" ] || fail "kalto-render --version"
render "$root/usr/bin/kalto-render" "$scratch/packaged.raw" || fail "the packaged kalto-render failed"
render "$build/kalto-render" "$scratch/built.raw"
cmp -s "$scratch/packaged.raw" "$scratch/built.raw" || fail "the packaged renderer makes other frames"
FREI0R_PATH=$root/usr/lib/frei0r-1 ffmpeg -v error -nostdin -f lavfi \
    -i frei0r_src=size=320x200:framerate=70:filter_name=kalto:filter_params=n\|n\|n\|n\|n\|enter@10\|y \
    -frames:v 30 -f rawvideo -pix_fmt rgb24 -y "$scratch/ffmpeg.raw" ||
    fail "ffmpeg cannot run the packaged plugin"
cmp -s "$scratch/ffmpeg.raw" "$scratch/built.raw" || fail "the packaged plugin makes other frames in ffmpeg"
if ! { cmake -S "$source_dir/examples/minimal-host" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$root/usr" &&
    cmake --build "$scratch/example"; } >"$scratch/example.log" 2>&1; then
    fail "the example does not build against the packaged SDK:"; cat "$scratch/example.log" >&2
fi

[ $failures -eq 0 ] && echo "deb: the packages of $changes are whole, identical across builds, and work"
exit $failures
