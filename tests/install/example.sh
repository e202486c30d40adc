#!/bin/sh
# Builds examples/minimal-host against the installed (and moved, see
# stage.sh) tree, with CMake's find_package(Ostrel) or with pkg-config, runs
# it, and checks that the hash it prints is that of the same frame from the
# installed kalto-render. The example holds Enter on frame 40 through the
# services table it hands the module: if the keys did not reach it, the
# frame would differ.
#   example.sh cmake|pkg-config SCRATCH_DIR SOURCE_DIR LIBDIR CXX CXX_FLAGS LINKER_FLAGS
set -eu
how=$1 scratch=$2 source_dir=$3 libdir=$4 cxx=$5 cxx_flags=$6 linker_flags=$7
tree=$scratch/moved
work=$scratch/example-$how
example=$source_dir/examples/minimal-host
frames=100
rm -rf "$work"
mkdir -p "$work"

case "$how" in
cmake)
    cmake -S "$example" -B "$work" -G Ninja -DCMAKE_PREFIX_PATH="$tree" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >"$work/configure.log" ||
        { cat "$work/configure.log"; exit 1; }
    cmake --build "$work" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
    ;;
pkg-config)
    export PKG_CONFIG_PATH="$tree/$libdir/pkgconfig"
    # One command compiles and links, so the build's own flags come first:
    # a -fsanitize=undefined after pkg-config's flags would undo them.
    # shellcheck disable=SC2046,SC2086
    "$cxx" -std=c++17 $cxx_flags $linker_flags $(pkg-config --cflags ostrel) \
        -DOSTREL_MODULE_PATH="\"$(pkg-config --variable=module ostrel)\"" \
        "$example/minimal_host.cpp" -o "$work/minimal-host" $(pkg-config --libs ostrel)
    ;;
*) echo "usage: $0 cmake|pkg-config ..." >&2; exit 2 ;;
esac

hash=$("$work/minimal-host" $frames)
"$tree/bin/kalto-render" --frames $frames --keys enter@40 --raw "$work/frames.raw"
expected=$(python3 "$(dirname "$0")/fnv1a.py" "$work/frames.raw" 192000)
if [ "$hash" != "$expected" ]; then
    echo "example: built with $how it printed $hash; frame $((frames - 1)) of kalto-render hashes to $expected" >&2
    exit 1
fi
echo "example: built with $how against $tree, frame $((frames - 1)) hashes to $hash as kalto-render's"
