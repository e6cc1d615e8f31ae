#!/usr/bin/env bash
# Sets up and runs the whole test suite, then the same suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer (scripts/sanitize.sh). STRETCHER_SKIP_SANITIZE=1 runs the
# ordinary suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
if [ "${STRETCHER_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/sanitize.sh
fi
