#!/bin/sh
# The quick start's build needs only the run list's packages. The release
# configuration (what scripts/run.sh builds), configured and built in a
# scratch folder: has only the module and the two programs to build; looks
# for none of the tools the tests use; compiles with headers and links
# libraries that all come from the run list's packages or the packages they
# depend on. And the run list names none of the web page's or the tests'
# packages.
#   release_build.sh SOURCE_DIR SCRATCH_DIR
set -eu
source_dir=$(cd "$1" && pwd) scratch=$2
lists=$source_dir/scripts/packages
failures=0
fail() { echo "release_build: $*" >&2; failures=$((failures + 1)); }
packages_of() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$@" | sort -u; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
packages_of "$lists/run.list" >"$scratch/run"
packages_of "$lists/web.list" "$lists/test.list" >"$scratch/others"
for package in $(comm -12 "$scratch/run" "$scratch/others"); do
    fail "the run list has $package, which only the web page or the tests need"
done

build=$scratch/build
(cd "$source_dir" && cmake --preset release -B "$build" >"$scratch/configure.log") ||
    { cat "$scratch/configure.log"; fail "the release configuration fails"; exit 1; }

# Found by the configuration: nothing of the tests' tools.
if grep -E '^[^/#][^:]*:(FILEPATH|PATH)=' "$build/CMakeCache.txt" |
        grep -Ei 'gtest|gmock|benchmark|wine|mingw|lld|chromium|ffmpeg|melt|gst|xvfb' >"$scratch/found"; then
    fail "the configuration looks for the tests' tools:"; cat "$scratch/found" >&2
fi

# What it builds: the module and the two programs, nothing of the tests.
# Paths relative to the build and the sources: a checkout in a folder
# named like one of these (web, tests) is no extra target.
ninja -C "$build" -t targets all | sed "s/:.*//; s|^$build/||; s|^$source_dir/||" >"$scratch/targets"
for target in Ostrel.Kalto.so kalto-view kalto-render; do
    grep -q "^$target\$" "$scratch/targets" || fail "no target $target"
done
if grep -Ei '(^|/)(tests|bench|windows|fuzz|web|frei0r[^/]*)/|gtest|benchmark|\.wasm$' "$scratch/targets" >"$scratch/extra"; then
    fail "it builds more than the programs:"; head "$scratch/extra" >&2
fi

ninja -C "$build" -j 2 Ostrel.Kalto.so kalto-view kalto-render >"$scratch/build.log" ||
    { cat "$scratch/build.log"; fail "the release build fails"; exit 1; }

# Every file the build read outside the sources: headers (from the
# compiler's dependency records) and the libraries on the link lines.
{
    ninja -C "$build" -t deps | sed -n 's/^    //p'
    grep -o '/[^ ]*\.\(so\|a\)\b' "$build/build.ninja"
} | sort -u | while read -r file; do
    case "$file" in "$source_dir"/* | "$build"/*) continue ;; esac
    [ -e "$file" ] && realpath "$file"
done | sort -u >"$scratch/used"

# The run list's packages and everything they depend on, as installed.
dpkg-query -W -f='${Package} ${Pre-Depends}, ${Depends}\n' | awk '
    FNR == NR { wanted[$1] = 1; next }
    {
        name = $1; sub(/^[^ ]+ /, "")
        gsub(/\([^)]*\)/, ""); gsub(/:[a-z0-9]+/, ""); gsub(/[|,]/, " ")
        deps[name] = $0
    }
    END {
        for (p in wanted) queue[++n] = p
        for (i = 1; i <= n; i++) {
            p = queue[i]
            if (p in seen) continue
            seen[p] = 1; print p
            count = split(deps[p], d, " ")
            for (j = 1; j <= count; j++) if (d[j] != "" && !(d[j] in seen)) queue[++n] = d[j]
        }
    }' "$scratch/run" - | sort -u >"$scratch/allowed"

# The packages that hold each file, asked in one go; dpkg knows some files
# only by their name from before /usr was merged (/lib/...).
owners() { xargs -r dpkg -S 2>/dev/null | sed 's/: \//\t\//'; }
owners <"$scratch/used" >"$scratch/owners" || true
cut -f2 "$scratch/owners" | sort -u | comm -13 - "$scratch/used" | sed 's|^/usr/|/|' | owners |
    awk -F'\t' '{ print $1 "\t/usr" $2 }' >>"$scratch/owners" || true
cut -f2 "$scratch/owners" | sort -u | comm -13 - "$scratch/used" >"$scratch/unowned"
while read -r file; do fail "$file comes from no package"; done <"$scratch/unowned"
# A file is fine when any package that holds it is allowed.
awk -F'\t' 'FNR == NR { allowed[$1] = 1; next }
    {
        count = split($1, held, ", "); ok = 0
        for (i = 1; i <= count; i++) { sub(/:[a-z0-9]+$/, "", held[i]); if (held[i] in allowed) ok = 1 }
        if (!ok) print $2 " (" $1 ")"
    }' "$scratch/allowed" "$scratch/owners" >"$scratch/foreign"
while read -r line; do fail "not from the run list's packages: $line"; done <"$scratch/foreign"

[ $failures -eq 0 ] && echo "release_build: $(wc -l <"$scratch/used") files used, all from the run list's packages"
exit $failures
