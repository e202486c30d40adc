#!/usr/bin/env bash
# Remakes docs/kalto.gif, the picture at the top of the README: 56 frames
# (2.8 s at 20 frames per second, slower than the viewer's 70 so that a few
# seconds fit in under 4 MB): the start-up noise turning into the flowing
# texture, Enter held on frame 36 (a re-seed with the striped pattern), and
# the texture forming again. The same bytes on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
build/default/kalto-render --frames 56 --fps 20 --keys enter@36 --gif docs/kalto.gif --force
