#!/usr/bin/env bash
# Sets up and runs the whole test suite. STRETCHER_SANITIZE=1 then runs the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh); STRETCHER_WEB=1
# adds the WebAssembly build's suite under node. Either would take the whole too close to, or
# past, 20 minutes on 2 cores to be the default.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
if [ "${STRETCHER_SANITIZE:-0}" = 1 ]; then
  scripts/sanitize.sh
fi
if [ "${STRETCHER_WEB:-0}" = 1 ]; then
  scripts/web-setup.sh
  ctest --preset web -j"$(nproc)"
fi
