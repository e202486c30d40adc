#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and only what is
# missing. Safe to run again; needs root (or sudo) only when something is
# missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config binutils
  googletest libgtest-dev libgmock-dev
  # the host programs: window, PNG and GIF; the viewer's tests run it on a
  # virtual display and type into it
  libsdl2-dev libpng-dev libgif-dev
  xvfb xdotool
  # The 32-bit Windows module (clang and lld-link), its programs (mingw-w64)
  # and the tests that run them under Wine on a virtual display.
  clang lld llvm gcc-mingw-w64-i686 wine wine32:i386
  # the benchmarks, and the fuzz target (clang's libFuzzer)
  libbenchmark-dev libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
