#!/usr/bin/env bash
# Sets up and plays: the windowed game where there is a display, otherwise the headless
# autoplay bot, which prints the result. Builds the game only (scripts/test.sh builds the
# rest).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --game
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/stretcher-run play "$@"
fi
exec build/app/stretcher-run autoplay "$@"
