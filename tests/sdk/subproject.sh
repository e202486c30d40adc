#!/bin/sh
# The tree added to another project, as one that vendors it does:
# examples/minimal-host with the tree's sources (FetchContent from a
# folder, no download), configured with no build type. The tree leaves the
# project's settings alone (no build type or BUILD_TESTING in its cache,
# no CTest, no CPack), builds only the module and what the example needs,
# and its Ostrel::HostApi and Ostrel::Module serve the example as the
# installed package's do: the example's frame is the renderer's. Its
# install rules are in components; asked for more (OSTREL_PROGRAMS) it
# builds that too.
#   subproject.sh SOURCE_DIR SCRATCH_DIR RENDERER LIBDIR
set -eu
source_dir=$(cd "$1" && pwd) scratch=$2 renderer=$3 libdir=$4
failures=0
fail() { echo "subproject: $*" >&2; failures=$((failures + 1)); }
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

configure() {
    folder=$1; shift
    cmake -S "$source_dir/examples/minimal-host" -B "$folder" -G Ninja \
        -DOSTREL_SOURCE_TREE="$source_dir" "$@" >"$folder.log" 2>&1 ||
        { cat "$folder.log" >&2; exit 1; }
}
build=$scratch/build
configure "$build"
grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$build/CMakeCache.txt" ||
    fail "the build type was set: $(grep '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt")"
grep '^BUILD_TESTING' "$build/CMakeCache.txt" && fail "BUILD_TESTING is in the project's cache"
find "$build" -name CPackConfig.cmake -o -name DartConfiguration.tcl -o -name CTestTestfile.cmake |
    grep . && fail "CPack or CTest was included"

# What it builds: the example, the module and the module's own code.
ninja -C "$build" -t targets all | sed 's/:.*//' | grep -Ev '\.(o|util|cmake|in|c|cpp|txt)$' |
    grep -E 'kalto-|frei0r|gst|tests/|bench|windows|web|fuzz|gtest' >"$scratch/extra" &&
    { fail "it builds more than the module:"; cat "$scratch/extra" >&2; }

cmake --build "$build" >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log" >&2; exit 1; }
frames=100
hash=$("$build/minimal-host" $frames) || fail "minimal-host failed"
"$renderer" --frames $frames --keys enter@40 --raw "$scratch/frames.raw"
expected=$(python3 "$source_dir/tests/install/fnv1a.py" "$scratch/frames.raw" 192000)
[ "$hash" = "$expected" ] || fail "minimal-host printed $hash, the renderer's frame hashes to $expected"

# The host SDK alone, by its components.
for component in module development; do
    cmake --install "$build" --component $component --prefix "$scratch/sdk" >/dev/null
done
for file in "$libdir/ostrel/Ostrel.Kalto.so" include/ostrel/Scene.h "$libdir/cmake/Ostrel/OstrelConfig.cmake"; do
    [ -f "$scratch/sdk/$file" ] || fail "the module and development components have no $file"
done
[ -e "$scratch/sdk/bin" ] && fail "the module and development components install programs"

configure "$scratch/more" -DOSTREL_PROGRAMS=ON
ninja -C "$scratch/more" -t targets all | grep -q '^kalto-render:' ||
    fail "with OSTREL_PROGRAMS on there is no kalto-render to build"

[ $failures -eq 0 ] && echo "subproject: the module alone, the project's settings untouched, frame $((frames - 1)) hashes as the renderer's"
exit $failures
