#!/usr/bin/env bash
# Sets up and runs the whole test suite: the native build's, then the WebAssembly build's
# under node (STRETCHER_WEB=0 leaves the web build out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
if [ "${STRETCHER_WEB:-1}" != 0 ]; then
  scripts/web-setup.sh
  ctest --preset web -j"$(nproc)"
fi
