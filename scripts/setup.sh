#!/usr/bin/env bash
# Installs on Debian 12 what one purpose needs, and only what is missing:
#   scripts/setup.sh run    building and running the viewer and the renderer
#   scripts/setup.sh web    the run list plus the web page's build
#   scripts/setup.sh test   everything: the run and web lists and the tests'
# The lists are scripts/packages/<purpose>.list, one package a line; web and
# test also install the web build's npm tools (web/tools). Safe to run
# again; quiet, and needs no root, when nothing is missing.
set -euo pipefail
lists="$(dirname "$0")/packages"

purpose=${1:-test}
case "$purpose" in
  run) wanted=(run) ;;
  web) wanted=(run web) ;;
  test) wanted=(run web test) ;;
  *) echo "setup: unknown purpose '$purpose' (run, web or test)" >&2; exit 2 ;;
esac

packages=()
for list in "${wanted[@]}"; do
  while read -r package; do
    packages+=("$package")
  done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$lists/$list.list")
done

# npm: Debian's nodejs comes without it, other builds of nodejs bring their
# own (and Debian's npm package cannot be installed beside them).
if [ "$purpose" != run ] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  # Sorted and once each: several lists may name the same package.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

  echo "setup: installing ${missing[*]}" >&2
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
      ! dpkg --print-foreign-architectures | grep -qx i386; then
      "${as_root[@]}" dpkg --add-architecture i386
  fi
  # Another install may hold dpkg's lock (a second build on the machine): wait.
  lock=(-o DPkg::Lock::Timeout=600)
  "${as_root[@]}" apt-get "${lock[@]}" update -qq
  "${as_root[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The web build's npm tools (web/tools: esbuild, the manifest's analyzer),
# as its lock file pins them, into web/tools/node_modules, where the build
# runs them from: the build itself fetches nothing. Installed again only when
# the lock file has changed since.
if [ "$purpose" != run ]; then
  tools="$(dirname "$0")/../web/tools"
  installed="$tools/node_modules/.installed-package-lock.json"
  if ! cmp -s "$tools/package-lock.json" "$installed"; then
    echo "setup: installing the web build's tools (npm ci in web/tools)" >&2
    npm ci --prefix "$tools" --no-audit --no-fund --loglevel=error
    cp "$tools/package-lock.json" "$installed"
  fi
fi
