#!/usr/bin/env bash
# Builds everything and runs every test, then all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

# CTEST_PARALLEL_LEVEL, when set, is how many tests run at once (the suite
# holds at twice the cores); otherwise one a core.
jobs=$(nproc)
test_jobs=${CTEST_PARALLEL_LEVEL:-$jobs}
for preset in default sanitize; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test" >&2
  ctest --preset "$preset" -j "$test_jobs"
done
