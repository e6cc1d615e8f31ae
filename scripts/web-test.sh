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
source scripts/lib/setup.sh
# chromium-sandbox: Chromium's own sandbox for a user where the system gives it no user
# namespaces (containers, chroots); root runs without one.
need_packages scripts/web-test.sh chromium-headless-shell chromium-sandbox python3-websocket

cmake --preset web >/dev/null
if [ "$unit" = 1 ]; then
  cmake --build --preset web
  ctest --preset web "$@"
else
  cmake --build --preset web --target stretcher-run-web-page
  ctest --preset web -L page "$@"
fi
