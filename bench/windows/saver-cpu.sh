#!/usr/bin/env bash
# The Windows programs' CPU under Wine next to the native viewer's, on a
# virtual X display without a GPU (Xvfb), at the same size:
#   - full screen on a 1280 x 800 screen: Ostrel.scr /s (each SAVER given,
#     to compare builds) against kalto-view --root;
#   - in a window of 1280 x 800: ostrel_win32_host.exe --scale 4 against
#     kalto-view --scale 4.
# For each: the share of one core used by the program, by the rest of Wine
# (the wineserver and Wine's own services in the prefix) and by the X
# server, over the measured seconds after a few of warming up, and the
# frames the picture advanced a second (two pictures of the screen, found
# among kalto-render's frames; 70 when the program keeps up; full screen
# only, where the picture's place is known). The goal:
# the saver's and the host's total at most 1.5 times the viewer's.
#
# The machine is shared: the programs alternate, ROUNDS times, and the
# median of each round's ratio to the viewer is the figure.
#
# Usage: bench/windows/saver-cpu.sh [BUILD_FOLDER] [SECONDS] [ROUNDS] [SAVER...]
#   BUILD_FOLDER holds kalto-view and windows/bin (build/default); SECONDS 10;
#   ROUNDS 3; SAVER the screen savers to measure
#   (BUILD_FOLDER/windows/bin/Ostrel.scr).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
seconds=${2:-10}
rounds=${3:-3}
shift $(($# > 3 ? 3 : $#))
savers=("$@")
[ ${#savers[@]} -gt 0 ] || savers=("$build/windows/bin/Ostrel.scr")
viewer="$build/kalto-view"
host="$build/windows/bin/ostrel_win32_host.exe"
render="$build/kalto-render"
finder="$build/tests/windows-saver/ostrel_saver_capture_frames"
for program in "$viewer" "$render" "$finder" "$host" "${savers[@]}" wine wineserver Xvfb ffmpeg; do
  command -v "$program" >/dev/null || [ -f "$program" ] || { echo "$0: no $program" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree=d;mshtml=d"
mkdir -p "$HOME"
server=""
program=""
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

. bench/cpu-on-xvfb.sh
sum_ticks() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(cpu_ticks "$pid"))); done
  echo "$total"
}


# capture NAME X Y W H [RECT]: a picture of the screen there, and when
# it was taken, in seconds (none without a RECT: nothing to find)
capture() {
  [ $# -eq 6 ] || return 0
  ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size "${4}x${5}" -i "$DISPLAY+$2,$3" \
    -frames:v 1 -f rawvideo -pix_fmt rgb24 -y "$work/$1.rgb" </dev/null
  date +%s.%N >"$work/$1.time"
}

# advance X Y W H [RECT]: the frames a second from the first picture to
# the last, or - without them
advance() {
  if [ $# -ne 5 ]; then echo -; return; fi
  local frames
  frames=$("$render" --frames 4200 --raw - 2>/dev/null |
    "$finder" "$3" "$4" "$5" "$work/first.rgb" "$work/last.rgb" | sed 's/.* //' || true)
  awk -v f="$frames" -v t0="$(cat "$work/first.time")" -v t1="$(cat "$work/last.time")" \
    'BEGIN { n = split(f, a, "\n"); print (n == 2 ? sprintf("%.1f", (a[2] - a[1]) / (t1 - t0)) : "?") }'
}

# the processes of Wine in this prefix but `1`: the wineserver and Wine's
# services (this script has the prefix in its environment too)
wine_others() {
  local environ pid
  for environ in $(grep -l -z -x "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$1" ] || continue
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in */wine*) echo "$pid" ;; esac
  done
}

# measure SCREEN NAME AREA COMMAND...: one line of figures; AREA is
# "X Y W H RECT", where the picture is found on the screen
measure() {
  local screen=$1 name=$2 area=$3
  shift 3
  start_server "$screen"
  "$@" >/dev/null 2>"$work/err" &
  program=$!
  sleep 4
  if ! kill -0 "$program" 2>/dev/null; then
    echo "$name: ended before it was measured: $(cat "$work/err")" >&2
    exit 1
  fi
  local others p0 w0 s0 p1 w1 s1
  # shellcheck disable=SC2086
  capture first $area
  mapfile -t others < <(wine_others "$program")
  p0=$(cpu_ticks "$program"); w0=$(sum_ticks "${others[@]}"); s0=$(cpu_ticks "$server")
  sleep "$seconds"
  p1=$(cpu_ticks "$program"); w1=$(sum_ticks "${others[@]}"); s1=$(cpu_ticks "$server")
  # shellcheck disable=SC2086
  capture last $area
  stop "$program"; program=""
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop "$server"; server=""
  # shellcheck disable=SC2086
  awk -v name="$name" -v p=$((p1 - p0)) -v w=$((w1 - w0)) -v s=$((s1 - s0)) -v t="$ticks" \
      -v secs="$seconds" -v rate="$(advance $area)" 'BEGIN {
    printf "%-46s %7.1f %7.1f %7.1f %7.1f %9s\n", name, 100 * p / t / secs, 100 * w / t / secs,
           100 * s / t / secs, 100 * (p + w + s) / t / secs, rate }' | tee "$work/line"
  total=$(awk '{ print $(NF - 1) }' "$work/line")
}

wine wineboot -i >/dev/null 2>&1
wineserver -w
windows_path() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores; ${seconds} s each"
echo "$(wine --version); $rounds rounds, the programs alternating"
printf "%-46s %7s %7s %7s %7s %9s\n" "% of one core" program Wine X total "frames/s"
full="0 0 1280 800 0,0,1280,800"
for round in $(seq "$rounds"); do
  echo "round $round, full screen, 1280 x 800:"
  measure 1280x800x24 "  kalto-view --root" "$full" "$viewer" --root
  viewer_total=$total
  for i in "${!savers[@]}"; do
    saver=${savers[$i]}
    measure 1280x800x24 "  $(basename "$(dirname "$(realpath "$saver")")")/$(basename "$saver") /s" \
      "$full" wine "$(windows_path "$saver")" /s
    echo "$total $viewer_total" >>"$work/saver$i"
  done
  echo "round $round, in a window, 1280 x 800:"
  measure 1600x1200x24 "  kalto-view --scale 4" "" "$viewer" --scale 4
  viewer_total=$total
  measure 1600x1200x24 "  ostrel_win32_host.exe --scale 4" "" \
    wine "$(windows_path "$host")" --scale 4
  echo "$total $viewer_total" >>"$work/host"
done

# median TOTALS_FILE: the median of the rounds' ratios
median() {
  awk '{ print $1 / $2 }' "$1" | sort -g | awk '{ r[NR] = $1 } END {
    printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
echo "the median of the rounds' total against the viewer's:"
for i in "${!savers[@]}"; do
  echo "  $(basename "$(dirname "$(realpath "${savers[$i]}")")")/$(basename "${savers[$i]}") /s: $(median "$work/saver$i")x"
done
echo "  ostrel_win32_host.exe --scale 4: $(median "$work/host")x"
