#!/bin/sh
# Installs the build's obs component alone into a scratch prefix, where the
# plugin's tests then load it: it must hold the module and its locale file,
# where Debian's OBS looks under its prefix, and nothing else.
#   install.sh BUILD_DIR SCRATCH_DIR LIBDIR DATADIR
set -eu
build=$1 scratch=$2 libdir=$3 datadir=$4
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --component obs --prefix "$scratch/installed" >"$scratch/install.log"
(cd "$scratch/installed" && find . -type f | sort) >"$scratch/files"
printf './%s\n' "$libdir/obs-plugins/ostrel-obs.so" \
    "$datadir/obs/obs-plugins/ostrel-obs/locale/en-US.ini" | sort >"$scratch/expected"
if ! cmp -s "$scratch/files" "$scratch/expected"; then
    echo "install: the obs component holds other files than the plugin's two:" >&2
    diff "$scratch/expected" "$scratch/files" >&2
    exit 1
fi
echo "install: the obs component is in $scratch/installed"
