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
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
