#!/usr/bin/env bash
# Builds the module and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
echo "The module is built: $(pwd)/build/default/Ostrel.Kalto.so"
