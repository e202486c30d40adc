#!/bin/sh
# One way of building: the sources configured with GENERATOR, BUILD_TYPE
# (may be empty) and the OPTIONs in a scratch folder, not through the
# presets, then built and installed. The module, the programs and (unless
# the options turn it off) the frei0r plugin are there, and the installed
# renderer makes the same frames as RENDERER, this build's.
#   build_way.sh SOURCE_DIR SCRATCH_DIR RENDERER GENERATOR BUILD_TYPE OPTION...
set -eu
source_dir=$1 scratch=$2 renderer=$3 generator=$4 build_type=$5
shift 5
failures=0
fail() { echo "build_way: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
cmake -S "$source_dir" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" "$@" \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" >"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log" >&2; exit 1; }
cmake --install "$build" --prefix "$scratch/installed" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; exit 1; }

products="bin/kalto-view bin/kalto-render"
case " $* " in *" -DOSTREL_FREI0R=OFF "*) ;; *) products="$products lib/frei0r-1/kalto.so" ;; esac
for file in $products; do
    [ -f "$scratch/installed/$file" ] || fail "no $file installed"
done
ls "$scratch"/installed/lib*/ostrel/Ostrel.Kalto.so >/dev/null 2>&1 || fail "no module installed"

keys="enter@5,up+left@8-20"
"$scratch/installed/bin/kalto-render" --frames 25 --keys "$keys" --raw "$scratch/way.raw" ||
    fail "the installed renderer failed"
"$renderer" --frames 25 --keys "$keys" --raw "$scratch/reference.raw"
cmp -s "$scratch/way.raw" "$scratch/reference.raw" || fail "other frames than the test build's"

[ $failures -eq 0 ] && echo "build_way: $generator, build type '${build_type}', $*: built, installed, same frames"
exit $failures
