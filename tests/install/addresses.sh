#!/bin/sh
# The Debian packaging names the project's addresses as cmake/Version.cmake
# defines them (debian/ cannot read CMake): the source's Homepage and Vcs-*
# fields, the upstream metadata, the watch file's release page and the
# copyright file's Source.
#   addresses.sh SOURCE_DIR HOMEPAGE REPOSITORY BROWSE BUGS RELEASES
set -eu
debian=$1/debian homepage=$2 repository=$3 browse=$4 bugs=$5 releases=$6
failures=0

# field FILE NAME: the value of the first "NAME: value" line in FILE.
field() { sed -n "s/^$2: *//p" "$1" | head -n 1; }
expect() {
    [ "$3" = "$4" ] || { echo "addresses: $1's $2 is \"$3\", not \"$4\"" >&2; failures=$((failures + 1)); }
}
expect debian/control Homepage "$(field "$debian/control" Homepage)" "$homepage"
expect debian/control Vcs-Git "$(field "$debian/control" Vcs-Git)" "$repository"
expect debian/control Vcs-Browser "$(field "$debian/control" Vcs-Browser)" "$browse"
expect debian/upstream/metadata Repository "$(field "$debian/upstream/metadata" Repository)" "$repository"
expect debian/upstream/metadata Repository-Browse \
    "$(field "$debian/upstream/metadata" Repository-Browse)" "$browse"
expect debian/upstream/metadata Bug-Database "$(field "$debian/upstream/metadata" Bug-Database)" "$bugs"
expect debian/copyright Source "$(field "$debian/copyright" Source)" "$homepage"
# The watch file's one address line: the release page, then the pattern.
page=$(grep -v -e '^#' -e '^version=' -e '^$' "$debian/watch" | awk '{ print $1 }')
expect debian/watch "release page" "$page" "$releases"

[ $failures -eq 0 ] && echo "addresses: debian/ names the project's addresses as cmake/Version.cmake does"
exit $failures
