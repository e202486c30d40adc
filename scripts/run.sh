#!/usr/bin/env bash
# Builds the module and its hosts, then shows the effect: in a window when
# there is a display, otherwise as a ten-second GIF whose path it prints.
# Options are passed to the viewer (kalto-view --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/kalto-view "$@"
fi
gif="$(pwd)/build/kalto-10s.gif"
build/default/kalto-render --frames 700 --fps 70 --gif "$gif" --force
echo "No display: rendered ten seconds of the effect to $gif"
