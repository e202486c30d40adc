#!/bin/sh
# Every installed file belongs to exactly one of the install components
# (cmake/Programs.cmake names them; each is a Debian package): each
# component installed alone into a prefix of its own, the components
# together hold what a whole install holds, no file is in two of them, and
# nothing is left to the component CMake gives a rule that names none.
#   components.sh BUILD_DIR SCRATCH_DIR COMPONENT...
set -eu
build=$1 scratch=$2
shift 2
failures=0
fail() { echo "components: $*" >&2; failures=$((failures + 1)); }
# The files and links under a prefix, one a line.
files_of() { (cd "$1" && find . ! -type d | sort); }

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/whole" >/dev/null
files_of "$scratch/whole" >"$scratch/whole.list"
: >"$scratch/union.list"
for component in "$@" Unspecified; do
    mkdir -p "$scratch/$component"
    cmake --install "$build" --component "$component" --prefix "$scratch/$component" >/dev/null
    files_of "$scratch/$component" >"$scratch/$component.list"
    cat "$scratch/$component.list" >>"$scratch/union.list"
done
[ -s "$scratch/Unspecified.list" ] &&
    fail "installed by rules with no component: $(tr '\n' ' ' <"$scratch/Unspecified.list")"
sort "$scratch/union.list" | uniq -d >"$scratch/twice.list"
[ -s "$scratch/twice.list" ] && fail "in two components: $(tr '\n' ' ' <"$scratch/twice.list")"
sort -u "$scratch/union.list" | comm -23 "$scratch/whole.list" - >"$scratch/missing.list"
[ -s "$scratch/missing.list" ] &&
    fail "in no component of $*: $(tr '\n' ' ' <"$scratch/missing.list")"
[ $failures -eq 0 ] && echo "components: $(wc -l <"$scratch/whole.list") files, each in one of $*"
exit $failures
