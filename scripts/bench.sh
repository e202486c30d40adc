#!/usr/bin/env bash
# Builds the benchmarks and runs them: the frame step through every path
# next to the literal and the best serial pass, the fills and panning, with
# the ratios (of medians of nine repetitions) last; then the in-process
# hosts' scaler and the frei0r plugin in ffmpeg at 4K; when the Windows
# build is there, the Windows module's step under Wine; the web page's
# two WebAssembly builds under node and in Chromium, and the renderer's
# outputs next to ffmpeg (bench/render-bench.sh). Extra arguments go to
# the native benchmark program (e.g. --benchmark_filter=Step).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
# The repetitions of all the benchmarks run in a random order, so that on a
# shared machine a busy spell slows some repetitions of each rather than
# every repetition of one, and the ratios of medians stay steady.
build/default/bench/ostrel_bench --benchmark_min_time=0.2 --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"

frei0r_bench=build/default/bench/kalto_frei0r_bench
if [ -x "$frei0r_bench" ]; then
  echo
  echo "frei0r plugin, seeks after an hour of frames:"
  "$frei0r_bench" --benchmark_min_time=0.5
fi

scaler_bench=build/default/bench/kalto_scaler_bench
if [ -x "$scaler_bench" ]; then
  echo
  echo "the in-process hosts' scaler, against memset and the step:"
  "$scaler_bench" --benchmark_min_time=0.2 --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
  if [ -d build/default/frei0r-1 ] && command -v ffmpeg >/dev/null; then
    echo
    bench/frei0r-ffmpeg-bench.sh build/default
  fi
fi

windows_bench=build/default/windows/bin/ostrel_windows_bench.exe
if [ -f "$windows_bench" ]; then
  echo
  echo "32-bit Windows module, under Wine:"
  sh tests/windows/wine-run.sh "$windows_bench"
fi

if [ -f build/default/web/ostrel-simd.wasm ] && command -v node >/dev/null; then
  echo
  # In Chromium too once the web tests have installed puppeteer-core.
  node_modules=build/default/tests/web/node/node_modules
  if [ -d "$node_modules/puppeteer-core" ]; then
    node bench/web/step-bench.mjs build/default/web "$node_modules"
    echo
    node bench/web/page-bench.mjs build/default/web "$node_modules"
  else
    node bench/web/step-bench.mjs build/default/web
  fi
fi

# The renderer's outputs against ffmpeg, at 1, 2 and all threads (minutes).
echo
bench/render-bench.sh build/default/kalto-render
