#!/bin/sh
# What scripts/run.sh --web configures (the web preset) has the page to
# build and looks for none of the tests' tools: no GoogleTest, benchmark
# library, Wine, mingw-w64, browser or video tools.
#   web_configuration.sh SOURCE_DIR SCRATCH_DIR
set -eu
source_dir=$(cd "$1" && pwd) scratch=$2
failures=0
fail() { echo "web_configuration: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
build=$(cd "$scratch" && pwd)/build
(cd "$source_dir" && cmake --preset web -B "$build" >"$scratch/configure.log") ||
    { cat "$scratch/configure.log"; fail "the web configuration fails"; exit 1; }
if grep -E '^[^/#][^:]*:(FILEPATH|PATH)=' "$build/CMakeCache.txt" |
        grep -Ei 'gtest|gmock|benchmark|wine|mingw|chromium|node|ffmpeg|melt|gst|xvfb' >"$scratch/found"; then
    fail "the configuration looks for the tests' tools:"; cat "$scratch/found" >&2
fi
# Paths inside the build or the source tree are read from there: a
# checkout in a folder named like one of the words below is no fault.
ninja -C "$build" -t targets all | sed "s/:.*//; s|^$build/||; s|^$source_dir/||" >"$scratch/targets"
grep -qx ostrel_web_page "$scratch/targets" || fail "no target ostrel_web_page"
if grep -Ei '(^|/)(tests|bench|windows|fuzz|web-tests)/|gtest|benchmark' "$scratch/targets" >"$scratch/extra"; then
    fail "it has more to build than the page and the programs:"; head "$scratch/extra" >&2
fi
[ $failures -eq 0 ] && echo "web_configuration: the page, and nothing of the tests"
exit $failures
