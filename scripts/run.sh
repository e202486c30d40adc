#!/usr/bin/env bash
# Builds the module and its two programs, and only those (the release
# configuration: no tests, no benchmarks, no Windows build), then shows the
# effect: in a window when there is a display, otherwise as a ten-second
# GIF whose path it prints. Options are passed to the viewer
# (kalto-view --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/kalto-view "$@"
fi
gif="$(pwd)/build/kalto-10s.gif"
build/release/kalto-render --frames 700 --fps 70 --gif "$gif" --force
echo "No display: rendered ten seconds of the effect to $gif"
