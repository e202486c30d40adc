#!/usr/bin/env bash
# Builds the benchmarks and runs them: the frame step through every path
# next to the literal and the best serial pass, the fills, panning; the
# ratios come last. Extra arguments go to the benchmark program (e.g.
# --benchmark_filter=Step).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target ostrel_bench >/dev/null
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
exec build/default/bench/ostrel_bench --benchmark_min_time=0.5 "$@"
