#!/usr/bin/env bash
# Makes the packages into build/packages/:
#   *_<version>_<arch>.deb, .changes   the Debian packages (debian/control), made
#                                      by dpkg-buildpackage from a clean copy of
#                                      the sources, as a distribution builds them
#   ostrel-<version>-win32.zip         the Windows module, the Win32 host, the
#                                      headers a Windows host uses, the licence
# Both are reproducible: dpkg-buildpackage dates the packages by
# debian/changelog; the zip's times are SOURCE_DATE_EPOCH, the last commit's
# time unless it is set.
#   scripts/package.sh                   both, into build/packages/
#   scripts/package.sh --debian FOLDER   the Debian packages alone, built in
#                                        FOLDER/ostrel and left in FOLDER (the
#                                        environment's DEB_BUILD_OPTIONS, umask,
#                                        time zone and locale apply)
set -euo pipefail
cd "$(dirname "$0")/.."

# The sources as a fresh clone has them: the files git knows of and the new
# ones it does not ignore, copied into $1/ostrel and built there. The web
# build's npm tools, which scripts/setup.sh installs beside the sources as
# it installs the build's packages, are linked in where the build looks.
debian_packages() {
  local copy="$1/ostrel"
  local tools=web/tools/node_modules
  [ -d "$tools" ] || { echo "package: no $tools (scripts/setup.sh web installs it)" >&2; exit 1; }
  rm -rf "$copy"
  mkdir -p "$copy"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar -c --null -T - -f - | tar -x -f - -C "$copy"
  ln -s "$(pwd)/$tools" "$copy/$tools"
  (cd "$copy" && dpkg-buildpackage -us -uc -b)
}

if [ "${1:-}" = --debian ]; then
  [ $# -eq 2 ] || { echo "usage: $0 [--debian FOLDER]" >&2; exit 2; }
  debian_packages "$2"
  exit 0
fi

scripts/setup.sh test
packages=build/packages
rm -rf "$packages" build/debian
mkdir -p "$packages"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)} \
  cpack --config build/default/CPackConfig.cmake -B "$packages" | grep 'package: '
debian_packages build/debian >build/debian.log 2>&1 || { tail -n 40 build/debian.log >&2; exit 1; }
mv build/debian/*.deb build/debian/*.changes build/debian/*.buildinfo "$packages"/
for deb in "$packages"/*.deb; do echo "package: $deb"; done
