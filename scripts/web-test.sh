#!/usr/bin/env bash
# The web build's tests: by default the page played in headless Chromium as a player would
# (tests/web/GameInBrowser.py: touch, pause, the stored level across a reload and a new
# tab, offline play), which needs only the game's page built; with --unit also the whole
# unit suite built for the web and run under node. Sets up what they need first:
# scripts/web-setup.sh's dependencies, Chromium's headless shell and python3-websocket.
#
# Usage: scripts/web-test.sh [--unit] [more ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
unit=0
if [ "${1:-}" = "--unit" ]; then
  unit=1
  shift
fi

scripts/web-setup.sh --no-build
browser_packages=(chromium-headless-shell python3-websocket)
missing=()
for p in "${browser_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { "${SUDO[@]}" apt-get update -q && "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; }
fi

cmake --preset web >/dev/null
if [ "$unit" = 1 ]; then
  cmake --build --preset web
  ctest --preset web -j"$(nproc)" "$@"
else
  cmake --build --preset web --target stretcher-run-web-page
  ctest --preset web -L page "$@"
fi
