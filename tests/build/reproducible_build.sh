#!/bin/sh
# The whole product built as a distribution builds it, and two such builds
# compared.
#   reproducible_build.sh build SOURCE_DIR FOLDER RENDERER EPOCH
#     In FOLDER, with the umask OSTREL_UMASK (022 if unset) and the
#     environment's time zone and locale: the build flags of dpkg-buildflags
#     exported (their file prefix map is FOLDER, as debhelper's is the
#     source folder), CMake's default generator, no build type, GoogleTest
#     and Google Benchmark not to be found, SOURCE_DATE_EPOCH=EPOCH. The
#     configuration names in one line what it skips; the build makes every
#     file the product ships, the Windows zip and installer; the renderer makes
#     RENDERER's frames. FOLDER/artifacts lists the files.
#   reproducible_build.sh compare FOLDER_ONE FOLDER_TWO
#     Every file listed is byte for byte the same in both.
set -eu
failures=0
fail() { echo "reproducible_build: $*" >&2; failures=$((failures + 1)); }

if [ "$1" = compare ]; then
    one=$2 two=$3
    cmp -s "$one/artifacts" "$two/artifacts" || fail "the builds made other files"
    while read -r file; do
        cmp -s "$one/$file" "$two/$file" || fail "$file differs"
    done <"$one/artifacts"
    [ $failures -eq 0 ] && echo "reproducible_build: $(wc -l <"$one/artifacts") files, byte-identical"
    exit $failures
fi

source_dir=$(cd "$2" && pwd) folder=$3 renderer=$4 epoch=$5
umask "${OSTREL_UMASK:-022}"
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
eval "$(dpkg-buildflags --export=sh)"
export SOURCE_DATE_EPOCH="$epoch"
cmake -S "$source_dir" -B build -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >configure.log 2>&1 ||
    { cat configure.log >&2; exit 1; }
grep -- '-- Skipped' configure.log >skipped || true
[ "$(wc -l <skipped)" -eq 1 ] || { fail "not one line of what is skipped:"; cat configure.log >&2; }
grep -q 'the tests (no GoogleTest' skipped || fail "the skipped line does not name the tests: $(cat skipped)"
grep -q 'the benchmarks (no Google Benchmark' skipped || fail "the skipped line does not name the benchmarks"
cmake --build build -j "$(nproc)" >build.log 2>&1 || { tail -n 60 build.log >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
cpack -G ZIP --config build/CPackConfig.cmake -B build/packages >cpack.log 2>&1 ||
    { cat cpack.log >&2; exit 1; }

cat >artifacts <<LIST
build/Ostrel.Kalto.so
build/kalto-view
build/kalto-render
build/frei0r-1/kalto.so
build/web/ostrel-plain.wasm
build/web/ostrel-simd.wasm
build/web/index.html
build/web/kalto.png
build/web/ostrel-page.js
build/web/ostrel-kalto.js
build/web/ostrel.html
build/web/ostrel-kalto-$version.tgz
build/windows/bin/Ostrel.Kalto
build/windows/bin/ostrel_win32_host.exe
build/packages/ostrel-$version-win32.zip
build/ostrel-$version.msi
LIST
while read -r file; do [ -f "$file" ] || fail "no $file"; done <artifacts

build/kalto-render --frames 25 --keys enter@5,up@8-20 --raw built.raw
"$renderer" --frames 25 --keys enter@5,up@8-20 --raw reference.raw
cmp -s built.raw reference.raw || fail "the renderer makes other frames than the test build's"

[ $failures -eq 0 ] && echo "reproducible_build: $folder has the whole product ($(cat skipped))"
exit $failures
