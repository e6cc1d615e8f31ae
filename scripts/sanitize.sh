#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs it. Any bad read or write, leak or undefined behaviour fails the
# test that met it. Usage: scripts/sanitize.sh [ctest arguments, e.g. -R ReentrantHooks]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --no-build
source scripts/lib/setup.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize "$@"
