#!/bin/sh
# The obs component installed under /usr as Debian's build installs it,
# with the library folder lib/MULTIARCH, lands in the folders of Debian's
# OBS's own plugins, which it reads with no environment variable: the
# module beside obs-websocket.so, its data folder beside obs-websocket's.
#   debian_folders.sh BUILD_DIR SCRATCH_DIR LIBDIR MULTIARCH
set -eu
build=$1 scratch=$2 libdir=$3 multiarch=$4
rm -rf "$scratch"
DESTDIR=$scratch cmake --install "$build" --component obs --prefix /usr >/dev/null
module=$(cd "$scratch" && find . -name ostrel-obs.so)
module=/usr/lib/$multiarch/${module#./usr/"$libdir"/}
data=$(cd "$scratch" && find . -type d -name ostrel-obs)
data=${data#.}
obs_module=$(dpkg -L obs-studio | grep '/obs-plugins/obs-websocket[.]so$')
obs_data=$(dpkg -L obs-studio | grep '/obs-plugins/obs-websocket$')
# beside PATH OBS_PATH: both in one folder, or a line saying not.
beside() {
    [ "$(dirname "$1")" = "$(dirname "$2")" ] && return
    echo "folders: $1 is not beside Debian's OBS's $2" >&2
    return 1
}
status=0
beside "$module" "$obs_module" || status=1
beside "$data" "$obs_data" || status=1
[ $status = 0 ] && echo "folders: $module and $data are where Debian's OBS has its plugins"
exit $status
