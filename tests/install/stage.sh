#!/bin/sh
# Installs the build into a staging prefix and then moves the whole tree
# elsewhere, as a user may: the tests that follow use the moved tree, so
# they also show that nothing in it depends on where it was installed.
#   stage.sh BUILD_DIR SCRATCH_DIR      (the tree ends up in SCRATCH_DIR/moved)
set -eu
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/installed" >"$scratch/install.log"
mv "$scratch/installed" "$scratch/moved"
echo "stage: installed into $scratch/installed, moved to $scratch/moved"
