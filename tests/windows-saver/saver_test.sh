#!/bin/sh
# The screen saver under Wine, on the virtual display of wine-run.sh
# --display --session (which sets up the prefix and $DISPLAY, and ends
# everything afterwards). Each case copies Ostrel.scr alone into an empty
# folder and runs it from there, as a user's system folder holds it. What
# it shows is taken from the X display (ffmpeg's x11grab) and must be
# exactly frames of kalto-render, enlarged or shrunk as the saver does,
# with black bars, in increasing order.
#
#   saver_test.sh preview SAVER DRIVER RENDER FINDER WIDTH HEIGHT X,Y,W,H
#       /p into a WIDTH x HEIGHT window that DRIVER makes at 100, 100; the
#       picture at X,Y,W,H in it, advancing; the saver ends with the window
#   saver_test.sh full-screen SAVER DRIVER RENDER FINDER
#       /s over the 1024 x 768 screen, advancing; a second /s ends at
#       once; a mouse move of a pixel or two keeps it going, a longer one
#       ends it; so do a key and a mouse button
#   saver_test.sh settings SAVER DRIVER RENDER FINDER
#       bad stored settings read as the defaults; /c refuses a bad
#       interval, stores good settings that /s then shows (the drift, and
#       a re-seed every second); an unknown argument opens the settings;
#       /a answers with a message
#
#   saver_test.sh host HOST DRIVER RENDER FINDER
#       the Win32 host HOST (beside its module) at --scale 3: its window's
#       client area shows the frames enlarged, advancing; it ends after
#       its frames with status 0
#
# RENDER is kalto-render, FINDER saver_capture_frames.
set -eu
[ $# -ge 5 ] || { echo "usage: $0 CASE SAVER DRIVER RENDER FINDER [argument...]" >&2; exit 2; }
case_name=$1 saver=$2 driver=$3 render=$4 finder=$5
shift 5

work=$HOME/saver-test
folder=$work/alone
mkdir -p "$folder"
cp "$saver" "$folder/Ostrel.scr"
. "$(dirname "$0")/saver_frames.sh"
scr=$(windows_path "$folder/Ostrel.scr")

# The folder must hold the saver alone, before and after it ran.
check_alone() {
    contents=$(ls -A "$folder")
    [ "$contents" = Ostrel.scr ] || fail "the saver's folder holds: $(echo $contents)"
}

case $case_name in
preview)
    [ $# -eq 3 ] || { echo "usage: $0 preview ... WIDTH HEIGHT X,Y,W,H" >&2; exit 2; }
    width=$1 height=$2 rect=$3
    check_alone
    wine "$driver" preview "$scr" 100 100 "$width" "$height" "$(windows_path "$work/go")" &
    driver_pid=$!
    if await_picture "" 100 100 "$width" "$height" "$rect"; then
        advancing "" 100 100 "$width" "$height" "$rect" || fail "the preview does not advance"
    else
        fail "the preview showed no frame"
    fi
    touch "$work/go"
    wait $driver_pid || fail "the driver found a fault"
    check_alone
    ;;
full-screen)
    check_alone
    # Windows sends a mouse move when the window appears, and a hand on
    # the mouse moves it a pixel: neither ends the saver, which goes on.
    start_full_screen "$scr" ""
    advancing "" 0 0 1024 768 $full_rect || fail "/s does not advance"
    # A second /s while one shows ends at once, the first going on.
    wine "$scr" /s &
    ended $! "a second start"
    advancing "" 0 0 1024 768 $full_rect || fail "/s did not go on after a second start"
    xdotool mousemove_relative 2 1
    sleep 0.5
    advancing "" 0 0 1024 768 $full_rect || fail "/s did not go on after a move of two pixels"
    xdotool mousemove_relative 40 30
    ended $saver_pid "a mouse move"
    start_full_screen "$scr" ""
    xdotool key space
    ended $saver_pid "a key"
    start_full_screen "$scr" ""
    xdotool click 1
    ended $saver_pid "a mouse button"
    check_alone
    ;;
settings)
    check_alone
    # Values of the wrong type and unknown names read as the defaults.
    settings_key='HKCU\Software\Ostrel'
    wine reg add "$settings_key" /v ReseedSeconds /t REG_SZ /d 1 /f >/dev/null
    wine reg add "$settings_key" /v Drift /t REG_SZ /d sideways /f >/dev/null
    start_full_screen "$scr" ""
    xdotool key space
    ended $saver_pid "a key"
    # The dialog: a bad interval is refused; good settings are stored.
    for bad in 86401 abc; do
        wine "$driver" settings "$scr" /c "$bad" 0 refused || fail "/c took $bad"
    done
    wine reg query "$settings_key" /v ReseedSeconds | tr -d '\r' | grep -Eq 'REG_SZ +1$' ||
        fail "a refused or cancelled dialog changed the stored settings"
    wine "$driver" settings "$scr" /x 7 0 stored || fail "/x did not open the settings"
    wine "$driver" settings "$scr" /c:123456 1 8 stored || fail "/c:HWND did not store"
    stored=$(wine reg query "$settings_key" | tr -d '\r')
    echo "$stored"
    echo "$stored" | grep -Eq 'ReseedSeconds +REG_DWORD +0x1$' || fail "ReseedSeconds not stored"
    echo "$stored" | grep -Eq 'Drift +REG_SZ +up\+left$' || fail "Drift not stored"
    # /s drifts up and to the left, and re-seeds every second: frames
    # past the first re-seed must be those of this key script.
    keys="up+left@1-4199"
    n=70
    while [ $n -lt 4200 ]; do keys="$keys,enter@$n"; n=$((n + 70)); done
    start_full_screen "$scr" "$keys"
    until [ "$shown" -gt 80 ]; do
        await_picture "$keys" 0 0 1024 768 $full_rect || break
    done
    echo "/s with the settings shows frame $shown"
    advancing "$keys" 0 0 1024 768 $full_rect || fail "/s does not show the settings' frames"
    xdotool key space
    ended $saver_pid "a key"
    wine "$driver" notice "$scr" /a 0 "no password of its own" || fail "/a was not answered"
    check_alone
    ;;
host)
    # SAVER is the host here; it loads the module beside it. The prefix is
    # made first, by a run of the driver alone: two first runs at once race
    # to make it, and the second may then find no wineserver.
    wine "$driver" >/dev/null 2>&1 || true
    wine "$saver" --scale 3 --frames 1400 &
    host_pid=$!
    where=$(wine "$driver" client OstrelWin32Host | tr -d '\r')
    echo "the host's client area: $where"
    set -- $where
    # The host shows the pointer: out of the picture with it.
    xdotool mousemove 1023 767
    if [ $# -eq 4 ] && [ "$3" -eq 960 ] && [ "$4" -eq 600 ]; then
        await_picture "" "$1" "$2" 960 600 0,0,960,600 || fail "the host showed no frame"
        advancing "" "$1" "$2" 960 600 0,0,960,600 || fail "the host's picture does not advance"
    else
        fail "no 960 x 600 client area: $where"
    fi
    waited=0
    while kill -0 $host_pid 2>/dev/null && [ $waited -lt 600 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    ended $host_pid "its last frame"
    ;;
*)
    echo "saver_test: no case $case_name" >&2
    exit 2
    ;;
esac

[ $failures -eq 0 ] && echo "saver_test: $case_name as expected"
exit $failures
