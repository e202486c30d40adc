#!/usr/bin/env bash
# The frei0r plugin in ffmpeg at 3840 x 2160 next to ffmpeg's own testsrc2,
# 300 frames into the null muxer, in paired runs that alternate (plugin,
# testsrc2, plugin, ...) so that a busy spell of a shared machine slows
# both sides of a pair: the median wall time of each and the median of the
# pairs' ratios. Twice: with the source as an input device (`-f lavfi -i`,
# which copies every frame into a packet, 33 MB a frame in RGBA, 12 MB in
# testsrc2's yuv420p) and as a filter graph (`-filter_complex`, which hands
# the frames on as they are); then testsrc2 made in RGBA, the plugin's own
# format; and the plugin under GStreamer (frei0r-src-ostrel into a
# fakesink) next to it in ffmpeg's filter graph.
#
# bench/frei0r-ffmpeg-bench.sh [BUILD_FOLDER] [PAIRS] (default: build/default, 7)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
pairs=${2:-7}
export FREI0R_PATH=$PWD/$build/frei0r-1
size=3840x2160
frames=300
plugin="frei0r_src=size=$size:framerate=70:filter_name=kalto:filter_params=n|n|n|n|n||y"

seconds() {  # command...
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk "BEGIN { print $end - $start }"
}

ffmpeg_null() {  # how the source is given (spaces as +), source
  ffmpeg -v error -nostdin ${1//+/ } "$2" -frames:v $frames -f null -
}

gstreamer_fakesink() {
  gst-launch-1.0 -q frei0r-src-ostrel num-buffers=$frames \
    ! "video/x-raw,width=${size%x*},height=${size#*x},framerate=70/1" ! fakesink
}

# Prints "median A, median B, median A/B" over the pairs.
paired() {  # what, command A, command B (each one word: a function and its arguments)
  local a=() b=() ratios=()
  for _ in $(seq "$pairs"); do
    local ta tb
    ta=$(seconds $2)
    tb=$(seconds $3)
    a+=("$ta") b+=("$tb") ratios+=("$(awk "BEGIN { print $ta / $tb }")")
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  printf '%-40s %6.2f ms a frame  %6.2f ms a frame  %5.2fx\n' "$1" \
    "$(awk "BEGIN { print $(median "${a[@]}") * 1000 / $frames }")" \
    "$(awk "BEGIN { print $(median "${b[@]}") * 1000 / $frames }")" "$(median "${ratios[@]}")"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores;" \
  "$(ffmpeg -version | head -n 1 | cut -d' ' -f1-3)"
printf '%-40s %19s  %19s  %6s\n' "$size, $frames frames" "plugin" "testsrc2" "ratio"
testsrc2="testsrc2=size=$size:rate=70"
paired "input device (-f lavfi -i)" "ffmpeg_null -f+lavfi+-i $plugin" \
  "ffmpeg_null -f+lavfi+-i $testsrc2"
paired "filter graph (-filter_complex)" "ffmpeg_null -filter_complex $plugin" \
  "ffmpeg_null -filter_complex $testsrc2"
paired "filter graph, testsrc2 in RGBA" "ffmpeg_null -filter_complex $plugin" \
  "ffmpeg_null -filter_complex $testsrc2,format=rgba"
if gst-inspect-1.0 frei0r-src-ostrel >/dev/null 2>&1; then
  printf '%-40s %19s  %19s  %6s\n' "" "GStreamer" "ffmpeg graph" ""
  paired "the plugin, into a fakesink / null" gstreamer_fakesink \
    "ffmpeg_null -filter_complex $plugin"
fi
