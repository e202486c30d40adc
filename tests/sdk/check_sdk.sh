#!/bin/sh
# What a host gets from the SDK: installed under a system prefix, ostrel.pc
# names that prefix as it is (so pkg-config's system-folder filtering and
# sysroots apply); under any other, paths from the file's own folder; and
# neither pkg-config nor the CMake package hands a consumer a compiler or
# linker flag of the project's own (a sanitizer's, -rdynamic).
#   check_sdk.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1 scratch=$2
failures=0
fail() { echo "check_sdk: $*" >&2; failures=$((failures + 1)); }
rm -rf "$scratch"
for prefix in /usr /usr/local /opt/ostrel; do
    DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" >/dev/null
    pc=$(find "$scratch/root$prefix" -name ostrel.pc)
    [ -n "$pc" ] || { fail "no ostrel.pc under $prefix"; continue; }
    line=$(grep '^prefix=' "$pc")
    case "$prefix" in
    /opt/*) expected='prefix=${pcfiledir}/../..' ;;
    *) expected="prefix=$prefix" ;;
    esac
    [ "$line" = "$expected" ] || fail "installed under $prefix, ostrel.pc says $line"
    flags=$(PKG_CONFIG_LIBDIR=$(dirname "$pc") pkg-config --cflags --libs ostrel)
    for flag in $flags; do
        case "$flag" in
        -I* | -ldl) ;;
        *) fail "pkg-config hands consumers $flag" ;;
        esac
    done
    config=$(find "$scratch/root$prefix" -name OstrelConfig.cmake)
    if grep -v '^ *#' "$config" | grep -E 'COMPILE_OPTIONS|LINK_OPTIONS|-f[a-z]|rdynamic'; then
        fail "the CMake package hands consumers flags"
    fi
    rm -rf "$scratch/root"
done
[ "$failures" -eq 0 ] || exit 1
echo "check_sdk: ostrel.pc literal under /usr and /usr/local, relative elsewhere; no flags"
