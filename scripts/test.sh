#!/usr/bin/env bash
# Sets up and runs the whole test suite: the native build's, then the web build's page played
# in headless Chromium as a player plays it (scripts/web-test.sh).
# STRETCHER_SANITIZE=1 also runs the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh); STRETCHER_WEB=1 adds the web build's unit
# suite under node, and STRETCHER_WEB=0 leaves the web build out. Either addition would take
# the whole too close to, or past, 20 minutes on 2 cores to be the default.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/lib/setup.sh  # CTEST_PARALLEL_LEVEL: the suite's jobs (default: every core)
ctest --test-dir build --output-on-failure --timeout 300
if [ "${STRETCHER_SANITIZE:-0}" = 1 ]; then
  scripts/sanitize.sh
fi
case "${STRETCHER_WEB:-}" in
  0) ;;
  1) scripts/web-test.sh --unit ;;
  *) scripts/web-test.sh ;;
esac
