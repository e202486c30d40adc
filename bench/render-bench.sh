#!/usr/bin/env bash
# The renderer's outputs, 700 frames each (ten seconds at 70 fps), in frames
# per second of wall time at 1, 2 and all threads, next to ffmpeg encoding
# the same frames with the same settings where it has the format: animated
# WebP, lossless at effort 4 and 0 and lossy at quality 75 (libwebp_anim,
# from the raw rgb24 frames, the method our effort and in lossless mode
# the quality our effort gives), a sequence of unfiltered palettized PNGs
# (from the frames' indices and colours as raw pal8; ffmpeg's PNG encoder
# has no choice of zlib strategy and uses the default), and a GIF from the
# same pal8 frames (ffmpeg writes every frame; ours merges frames that GIF's
# hundredths of a second cannot time apart). Each figure is the median of three
# runs. Then the same on two cores (taskset), and the peak memory of a WebP
# run at 700 and 2100 frames, which should not grow with the frames.
#
# bench/render-bench.sh [kalto-render] (default: build/default/kalto-render)
set -euo pipefail
cd "$(dirname "$0")/.."

render=${1:-build/default/kalto-render}
frames=700
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/render-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $cores cores"
"$render" --frames "$frames" --raw "$work/frames.rgb" --png "$work/frames"
python3 bench/png-to-pal8.py "$work/frames" "$work/frames.pal8"

# Prints the median wall time of three runs of the command, in seconds;
# each run starts with no outputs.
median_seconds() {
  local times=()
  for _ in 1 2 3; do
    rm -rf "$work/out" "$work/out.webp" "$work/out.gif" "$work/out.rgb"
    mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk "BEGIN { print $end - $start }")")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 2p
}

row() {  # what, seconds
  printf '%-48s %7.3f s %8.0f frames/s\n' "$1" "$2" "$(awk "BEGIN { print $frames / $2 }")"
}

ffmpeg_from() {  # pixel format, raw file
  echo ffmpeg -nostdin -y -loglevel error -f rawvideo -pixel_format "$1" \
    -video_size 320x200 -framerate 70 -i "$2"
}

# Runs every output at the given thread counts, and ffmpeg at the same.
measure() {  # prefix (e.g. "taskset -c 0,1"), thread counts...
  local prefix=$1
  shift
  for threads in "$@"; do
    local ours=($prefix "$render" --frames "$frames" --threads "$threads")
    row "webp lossless effort 4, $threads threads" \
      "$(median_seconds "${ours[@]}" --webp "$work/out.webp")"
    row "webp lossless effort 0, $threads threads" \
      "$(median_seconds "${ours[@]}" --webp "$work/out.webp" --webp-effort 0)"
    row "webp quality 75, $threads threads" \
      "$(median_seconds "${ours[@]}" --webp "$work/out.webp" --webp-quality 75)"
    row "png sequence, $threads threads" \
      "$(median_seconds "${ours[@]}" --png "$work/out" --force)"
    row "gif, $threads threads" "$(median_seconds "${ours[@]}" --gif "$work/out.gif")"
    row "raw, $threads threads" "$(median_seconds "${ours[@]}" --raw "$work/out.rgb")"
    if command -v ffmpeg >/dev/null; then
      local rgb pal8
      read -ra rgb <<<"$prefix $(ffmpeg_from rgb24 "$work/frames.rgb") -threads $threads"
      read -ra pal8 <<<"$prefix $(ffmpeg_from pal8 "$work/frames.pal8") -threads $threads"
      row "ffmpeg webp lossless effort 4, $threads threads" \
        "$(median_seconds "${rgb[@]}" -c:v libwebp_anim -lossless 1 -compression_level 4 \
          -quality 50 -loop 0 "$work/out.webp")"
      row "ffmpeg webp lossless effort 0, $threads threads" \
        "$(median_seconds "${rgb[@]}" -c:v libwebp_anim -lossless 1 -compression_level 0 \
          -quality 0 -loop 0 "$work/out.webp")"
      row "ffmpeg webp quality 75, $threads threads" \
        "$(median_seconds "${rgb[@]}" -c:v libwebp_anim -lossless 0 -compression_level 4 \
          -quality 75 -loop 0 "$work/out.webp")"
      row "ffmpeg png sequence, $threads threads" \
        "$(median_seconds "${pal8[@]}" -c:v png -pred none "$work/out/frame-%06d.png")"
      row "ffmpeg gif, $threads threads" \
        "$(median_seconds "${pal8[@]}" -c:v gif "$work/out.gif")"
    fi
  done
}

echo
echo "all $cores cores:"
measure "" 1 2 "$cores"
if [ "$cores" -gt 2 ]; then
  echo
  echo "two cores (taskset -c 0,1):"
  measure "taskset -c 0,1" 2
fi

echo
for count in 700 2100; do
  peak=$(/usr/bin/time -f %M "$render" --frames "$count" --webp "$work/out.webp" \
    --webp-effort 0 --force 2>&1 >/dev/null | tail -n 1)
  echo "peak memory, webp of $count frames on $cores threads: $peak KB"
done
