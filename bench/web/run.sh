#!/usr/bin/env bash
# The web page's benchmarks in headless Chromium (bench/web/BrowserBench.py): the download
# of a first visit, the time to the first frame, the frames a second mid-run at 540 x 960.
# Builds the page first, unless given --no-build; further arguments go to the script
# (--runs N, --only download|fps).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = "--no-build" ]; then
  shift
else
  scripts/web-setup.sh --no-build >/dev/null
  cmake --preset web >/dev/null
  cmake --build --preset web --target stretcher-run-web-page >/dev/null
fi
exec /usr/bin/python3 bench/web/BrowserBench.py build/wasm/web build/wasm/bench-web "$@"
