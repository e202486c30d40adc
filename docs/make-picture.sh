#!/usr/bin/env bash
# Remakes docs/kalto.webp, the picture at the top of the README: 280 frames,
# four seconds at the real 70 frames a second: the start-up noise turning
# into the flowing texture, Enter held on frame 180 (a re-seed with the
# striped pattern), and the texture forming again. A lossy WebP (quality 60,
# effort 6) keeps it under 4 MB; the lossless one would be about 15 MB. The
# same bytes on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
build/default/kalto-render --frames 280 --keys enter@180 \
    --webp docs/kalto.webp --webp-quality 60 --webp-effort 6 --force
