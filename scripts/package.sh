#!/usr/bin/env bash
# Builds everything and makes the packages into build/packages/:
#   ostrel_<version>-1_<arch>.deb   the installed tree under /usr (cpack -G DEB)
#   ostrel-<version>-win32.zip      the Windows module, the Win32 host and its headers
# (the zip only when the Windows build is there: scripts/setup.sh test
# installs its tools).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
cpack --config build/default/CPackConfig.cmake -B build/packages | grep 'package: '
