#!/usr/bin/env bash
# Makes the packages into build/packages/:
#   ostrel_<version>.orig.tar.gz       the upstream sources, by `git archive`
#                                      (all but debian/)
#   ostrel_<version>-<rev>.dsc, .debian.tar.xz, *_<arch>.deb, .changes
#                                      the Debian source and binary packages
#                                      (debian/control), made by
#                                      dpkg-buildpackage from them as a
#                                      distribution builds them
#   ostrel-<version>-win32.zip         the Windows module, the Win32 host, the
#                                      headers a Windows host uses, the licence
#   ostrel-<version>.msi               the same as a Windows installer (made by
#                                      the build, cmake/WindowsInstaller.cmake)
# All are reproducible: the tarball holds the commit's time, dpkg-buildpackage
# dates the packages by debian/changelog; the zip's times are
# SOURCE_DATE_EPOCH, the last commit's time unless it is set; the
# installer's are those of the build, which uses SOURCE_DATE_EPOCH when it
# is set and the release day otherwise.
#   scripts/package.sh                   all of them, into build/packages/
#   scripts/package.sh --debian FOLDER   the Debian packages alone, built in
#                                        FOLDER/ostrel-<version> and left in
#                                        FOLDER (the environment's
#                                        DEB_BUILD_OPTIONS, umask, time zone
#                                        and locale apply)
set -euo pipefail
cd "$(dirname "$0")/.."

# What to pack: HEAD, or with uncommitted changes the sources as a fresh
# clone would have them after committing them (the files git knows of and
# the new ones it does not ignore), as a commit on no branch dated as HEAD,
# so that the same sources give the same tarball.
source_commit() {
  if [ -z "$(git status --porcelain)" ]; then
    git rev-parse HEAD
    return
  fi
  local index tree
  index=$(mktemp)
  cp "$(git rev-parse --git-path index)" "$index"
  GIT_INDEX_FILE=$index git add -A
  tree=$(GIT_INDEX_FILE=$index git write-tree)
  rm -f "$index"
  GIT_AUTHOR_NAME=package.sh GIT_AUTHOR_EMAIL= GIT_COMMITTER_NAME=package.sh GIT_COMMITTER_EMAIL= \
    GIT_AUTHOR_DATE="$(git log -1 --format=%cI)" GIT_COMMITTER_DATE="$(git log -1 --format=%cI)" \
    git commit-tree "$tree" -p HEAD -m "the working tree"
}

# The upstream tarball ostrel_<version>.orig.tar.gz in $1, unpacked in
# $1/ostrel-<version> with debian/ added, and built there. The web build's
# npm tools, which scripts/setup.sh installs beside the sources as it
# installs the build's packages, are linked in where the build looks.
debian_packages() {
  local version upstream commit sources
  local tools=web/tools/node_modules
  [ -d "$tools" ] || { echo "package: no $tools (scripts/setup.sh web installs it)" >&2; exit 1; }
  version=$(dpkg-parsechangelog -S Version)
  upstream=${version%-*}
  commit=$(source_commit)
  sources="$1/ostrel-$upstream"
  rm -rf "$sources" "$1"/ostrel_*
  mkdir -p "$1"
  git archive --format=tar --prefix="ostrel-$upstream/" "$commit" -- . ':(exclude)debian' |
    gzip -9n >"$1/ostrel_$upstream.orig.tar.gz"
  tar -xzf "$1/ostrel_$upstream.orig.tar.gz" -C "$1"
  git archive --format=tar "$commit" debian | tar -xf - -C "$sources"
  ln -s "$(pwd)/$tools" "$sources/$tools"
  (cd "$sources" && dpkg-buildpackage -us -uc)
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
for msi in build/default/ostrel-*.msi; do
  cp "$msi" "$packages"/
  echo "package: $packages/${msi##*/}"
done
debian_packages build/debian >build/debian.log 2>&1 || { tail -n 40 build/debian.log >&2; exit 1; }
find build/debian -maxdepth 1 -type f -exec mv -t "$packages" {} +
for deb in "$packages"/*.deb; do echo "package: $deb"; done
