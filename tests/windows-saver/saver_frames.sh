# What the screen saver shows, for the tests that run it under Wine on a
# virtual display (saver_test.sh, the installer's test): sourced, with
# $work (a folder for the pictures), $render (kalto-render) and $finder
# (saver_capture_frames) set. fail counts in $failures.
# A path as Windows sees it (Wine's drive Z: is /).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

failures=0
fail() { echo "$(basename "$0" .sh): $*" >&2; failures=$((failures + 1)); }

# capture NAME X Y W H: one picture of that part of the screen.
capture() {
    ffmpeg -loglevel error -f x11grab -video_size "${4}x${5}" -i "$DISPLAY+$2,$3" \
        -frames:v 1 -f rawvideo -pix_fmt rgb24 -y "$work/$1.rgb" </dev/null
}

# frames KEYS W H RECT CAPTURE...: the frame each capture shows, found in
# the first minute that kalto-render makes with KEYS held (a key script, or
# "" for none); fails when one is not such a frame.
frames() {
    keys=$1 w=$2 h=$3 rect=$4
    shift 4
    files=
    for name in "$@"; do files="$files $work/$name.rgb"; done
    # The finder stops reading once all are found; the renderer's complaint
    # about the closed pipe is no failure.
    # shellcheck disable=SC2086
    "$render" --frames 4200 ${keys:+--keys "$keys"} --raw - 2>/dev/null |
        "$finder" "$w" "$h" "$rect" $files
}

# await_picture KEYS X Y W H RECT: waits (up to a minute) until the screen
# there shows a frame; its number is in $shown afterwards.
await_picture() {
    tries=0
    while :; do
        capture first "$2" "$3" "$4" "$5"
        if result=$(frames "$1" "$4" "$5" "$6" first 2>"$work/finder.log"); then
            shown=${result##* }
            return 0
        fi
        tries=$((tries + 1))
        if [ $tries -ge 60 ]; then
            cat "$work/finder.log" >&2
            return 1
        fi
        sleep 1
    done
}

# advancing KEYS X Y W H RECT: two pictures half a second apart show
# frames, the second a later one than the first.
advancing() {
    capture one "$2" "$3" "$4" "$5"
    sleep 0.5
    capture two "$2" "$3" "$4" "$5"
    frames "$1" "$4" "$5" "$6" one two
}

# ended PID WHAT: the process ends with status 0 within ten seconds (Wine
# takes a second or two to close a program's windows).
ended() {
    waited=0
    while kill -0 "$1" 2>/dev/null; do
        waited=$((waited + 1))
        if [ $waited -gt 100 ]; then
            fail "the saver did not end on $2"
            kill "$1" 2>/dev/null || true
            return
        fi
        sleep 0.1
    done
    status=0
    wait "$1" || status=$?
    [ $status -eq 0 ] || fail "the saver ended on $2 with status $status"
}

screen=1024x768
full_rect=32,84,960,600

# start_full_screen SAVER KEYS: SAVER /s, once its first frame shows; its
# process is $saver_pid.
start_full_screen() {
    wine "$1" /s &
    saver_pid=$!
    await_picture "$2" 0 0 1024 768 $full_rect || fail "/s showed no frame"
}
