#!/bin/sh
# Runs one Windows program under Wine and exits with its exit status.
#
#   wine-run.sh [--display | --depth BITS] program.exe [argument...]
#   wine-run.sh [--display | --depth BITS] --session command [argument...]
#
# Every run gets a throwaway Wine prefix and home, so no state (not even a
# key left down: Wine keeps the key state in the prefix's wineserver) passes
# from one run to the next. --display starts a private Xvfb for programs
# that make top-level windows. Crash dialogs are off, so a crash ends the
# run with a non-zero status instead of hanging it. On the way out, however
# the run ends, the prefix's wineserver, any Wine process left over and the
# Xvfb are stopped and the prefix is removed: nothing is left running. A
# run that takes longer than two minutes (a session five) is stopped.
#
# The Xvfb screen has 24 bits a pixel; --depth BITS is --display with BITS
# instead (8 gives the display a system palette). With --session the
# command is one of this system's (a script that runs several Windows
# programs with `wine` in the one prefix, and looks at the display through
# $DISPLAY), run with the prefix and the display set up as for a program.
set -eu

usage() {
    echo "usage: $0 [--display | --depth BITS] [--session command | program.exe] [argument...]" >&2
    exit 2
}
display=no
depth=24
case "${1:-}" in
--display) display=yes; shift ;;
--depth) [ $# -ge 2 ] || usage; display=yes; depth=$2; shift 2 ;;
esac
launcher=wine
limit=120
if [ "${1:-}" = --session ]; then
    launcher=
    limit=300
    shift
fi
[ $# -ge 1 ] || usage

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-wine.XXXXXX")
xvfb_pid=
# Wine's own services (rpcss.exe and the like) run in sessions of their
# own. One that was still starting when the program ended can outlive the
# wineserver, holding this run's output open, so that whoever reads it
# waits for ever. Every such process has this run's prefix, which no other
# has, in its environment: they are ended by id.
end_leftovers() {
    for environ in $(grep -l -z -x "WINEPREFIX=$scratch/prefix" /proc/[0-9]*/environ \
                     2>/dev/null); do
        pid=${environ#/proc/}
        kill -9 "${pid%/environ}" 2>/dev/null || true
    done
}
cleanup() {
    if [ -d "$scratch/prefix" ]; then
        WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true
        WINEPREFIX="$scratch/prefix" wineserver -w 2>/dev/null || true
    fi
    end_leftovers
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME="$scratch/home" WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree=d;mshtml=d"
mkdir -p "$HOME"

if [ "$display" = yes ]; then
    # Xvfb picks a free display and writes its number to fd 3 once ready.
    Xvfb -displayfd 3 -screen 0 "1024x768x$depth" -nolisten tcp 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=0
    until [ -s "$scratch/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "wine-run: Xvfb did not start" >&2
            cat "$scratch/xvfb.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(cat "$scratch/display")"
else
    unset DISPLAY
fi

# A program that hangs is stopped here, well before a test runner would kill
# this script and leave its cleanup undone.
status=0
timeout --kill-after=5 $limit $launcher "$@" || status=$?
exit $status
