#!/usr/bin/env bash
# Remakes docs/kalto.webp, the picture at the top of the README: 280 frames,
# four seconds at the real 70 frames a second: the start-up noise turning
# into the flowing texture, Enter held on frame 180 (a re-seed with the
# striped pattern), and the texture forming again. A lossy WebP (quality 60,
# effort 6) keeps it under 4 MB; the lossless one would be about 13 MB. The
# same bytes on every run.
# It needs only what scripts/run.sh installs: it builds the release
# configuration, the module and the renderer alone.
#   docs/make-picture.sh [OUTPUT [BUILD_DIR]]   (docs/kalto.webp, build/release)
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/kalto.webp}")
build=$(realpath -m "${2:-$(dirname "$0")/../build/release}")
cd "$(dirname "$0")/.."
mkdir -p "$(dirname "$output")"
scripts/setup.sh run
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target OstrelKalto kalto-render >/dev/null
"$build/kalto-render" --frames 280 --keys enter@180 \
    --webp "$output" --webp-quality 60 --webp-effort 6 --force
