#!/usr/bin/env bash
# Sets up and runs the whole test suite. With STRETCHER_SANITIZE=1 it then runs the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
if [ "${STRETCHER_SANITIZE:-0}" = 1 ]; then
  scripts/sanitize.sh
fi
