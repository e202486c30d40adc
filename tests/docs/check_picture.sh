#!/bin/sh
# docs/make-picture.sh works where only the run list is installed, and makes
# the README's picture as committed. It builds the release configuration,
# which quick_start.release_build_uses_only_the_run_list checks needs only
# the run list's packages; its build here must be that configuration.
#   check_picture.sh SOURCE_DIR SCRATCH_DIR
set -eu
source_dir=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
"$source_dir/docs/make-picture.sh" "$scratch/kalto.webp" "$scratch/build" >"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; echo "make-picture.sh failed" >&2; exit 1; }
for setting in CMAKE_BUILD_TYPE:STRING=Release BUILD_TESTING:BOOL=OFF OSTREL_WINDOWS:BOOL=OFF \
        OSTREL_WEB:BOOL=OFF OSTREL_FREI0R:BOOL=OFF OSTREL_BENCHMARKS:BOOL=OFF; do
    grep -qxF "$setting" "$scratch/build/CMakeCache.txt" ||
        { echo "make-picture.sh built another configuration than the release one ($setting)" >&2; exit 1; }
done
cmp "$scratch/kalto.webp" "$source_dir/docs/kalto.webp" ||
    { echo "docs/kalto.webp is not what docs/make-picture.sh makes: run it again" >&2; exit 1; }
rm -rf "$scratch"
