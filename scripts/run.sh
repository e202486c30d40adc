#!/usr/bin/env bash
# Builds the module and its two programs, and only those (the release
# configuration: no tests, no benchmarks, no Windows build), then shows the
# effect: in a window when there is a display, otherwise as a ten-second
# GIF whose path it prints. Options are passed to the viewer
# (kalto-view --help).
#   scripts/run.sh --web   builds the web page alone and serves it on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--web" ]; then
  scripts/setup.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)" --target ostrel_web_page >/dev/null
  # A port that is free now; the server takes it straight away.
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  echo "The scene in a browser: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/web
fi

scripts/setup.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/kalto-view "$@"
fi
gif="$(pwd)/build/kalto-10s.gif"
build/release/kalto-render --frames 700 --fps 70 --gif "$gif" --force
echo "No display: rendered ten seconds of the effect to $gif"
