#!/usr/bin/env bash
# kalto-view's CPU, its own and the X server's together, next to a stock
# screensaver hack's (marbling, from Debian's xscreensaver-data) and
# ffplay's, showing the same frames from kalto-render, at the same size and
# frame rate, on a virtual X display without a GPU (Xvfb):
#   - in a window, 960 x 600 (the viewer's scale 3);
#   - full screen on a 1280 x 800 screen, drawing into the root window.
# For each: the share of one core used by the program and by the X server
# over the measured seconds, after two seconds of warming up, and the images
# put on the screen a second (the frame rate both programs draw at), and
# the CPU time (program and X server) of each.
# The viewer runs with each --renderer; the goal is auto at most half the
# hack's CPU.
#
# Usage: bench/viewer/viewer-cpu.sh [BUILD_FOLDER] [SECONDS]
#   BUILD_FOLDER holds kalto-view (build/default); SECONDS 10.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
seconds=${2:-10}
viewer="$build/kalto-view"
hack=/usr/libexec/xscreensaver/marbling
recorder="$build/kalto-render"
for program in "$viewer" "$recorder" "$hack" ffplay Xvfb cc; do
  command -v "$program" >/dev/null || { echo "$0: no $program" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
program=""
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cc -shared -fPIC -O2 -o "$work/count-puts.so" bench/viewer/count-puts.c -ldl
ticks=$(getconf CLK_TCK)

. bench/cpu-on-xvfb.sh
puts_so_far() { od -An -tu8 "$work/count" | tr -d ' '; }


# measure SCREEN NAME COMMAND...: one line of figures; the frame rate alone
# when NAME is "-"
measure() {
  local screen=$1 name=$2
  shift 2
  start_server "$screen"
  rm -f "$work/count"
  KALTO_COUNT_FILE="$work/count" LD_PRELOAD="$work/count-puts.so" "$@" >/dev/null 2>"$work/err" &
  program=$!
  sleep 2
  if ! kill -0 "$program" 2>/dev/null; then
    echo "$name: ended before it was measured: $(cat "$work/err")" >&2
    exit 1
  fi
  local p0 s0 n0 p1 s1 n1
  p0=$(cpu_ticks "$program"); s0=$(cpu_ticks "$server"); n0=$(puts_so_far)
  sleep "$seconds"
  p1=$(cpu_ticks "$program"); s1=$(cpu_ticks "$server"); n1=$(puts_so_far)
  stop "$program"; program=""
  stop "$server"; server=""
  if [ "$name" = - ]; then
    echo $(((n1 - n0) / seconds))
    return
  fi
  awk -v name="$name" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v n=$((n1 - n0)) \
      -v t="$ticks" -v secs="$seconds" 'BEGIN {
    printf "%-42s %7.1f %7.1f %7.1f %9.1f %9.2f\n", name, 100 * p / t / secs, 100 * s / t / secs,
           100 * (p + s) / t / secs, n / secs, (n > 0 ? 1000 * (p + s) / t / n : 0) }'
}

# ffplay OPTIONS...: ffplay showing the renderer's frames at 70 a second,
# through a pipe (the renderer's own CPU is not counted); it becomes ffplay
ffplay_frames() {
  rm -f "$work/frames"
  mkfifo "$work/frames"
  "$recorder" --frames $(((seconds + 4) * 70)) --raw - >"$work/frames" 2>/dev/null &
  exec ffplay -loglevel quiet -an -autoexit -f rawvideo -pixel_format rgb24 \
    -video_size 320x200 -framerate 70 "$@" -i "$work/frames"
}

# The hack waits --delay microseconds after each frame it draws: the delay
# that makes 70 frames a second is 1/70 s less the time of a frame, found by
# running it at 1/70 s, then at the delay found (and no less than 0: then
# it draws fewer frames than the viewer, in the hack's favour).
hack_delay() {
  local screen=$1
  shift
  local delay=14285 rate
  # twice: the time of a frame depends a little on the delay
  for _ in 1 2; do
    rate=$(seconds=3 measure "$screen" - "$hack" "$@" --delay "$delay")
    delay=$(awk -v r="$rate" -v d="$delay" \
      'BEGIN { d = d - (1e6 / (r > 0 ? r : 1) - 14285); print (d > 0 ? int(d) : 0) }')
  done
  echo "$delay"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores; ${seconds} s each"
printf "%-42s %7s %7s %7s %9s %9s\n" "% of one core" program X total "puts/s" "ms/put"
echo "in a window, 960 x 600:"
for renderer in auto software gpu; do
  measure 1280x1024x24 "  kalto-view --renderer $renderer" \
    "$viewer" --scale 3 --renderer "$renderer"
done
delay=$(hack_delay 1280x1024x24 --geometry 960x600)
measure 1280x1024x24 "  marbling --delay $delay" "$hack" --geometry 960x600 --delay "$delay"
measure 1280x1024x24 "  ffplay -x 960 -y 600" ffplay_frames -x 960 -y 600
echo "full screen, 1280 x 800:"
for renderer in auto software gpu; do
  measure 1280x800x24 "  kalto-view --root --renderer $renderer" \
    "$viewer" --root --renderer "$renderer"
done
delay=$(hack_delay 1280x800x24 --root)
measure 1280x800x24 "  marbling --root --delay $delay" "$hack" --root --delay "$delay"
measure 1280x800x24 "  ffplay -fs" ffplay_frames -fs
