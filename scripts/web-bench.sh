#!/usr/bin/env bash
# The physics and logic step natively and in the web build under node, one after the other
# in one go: each scene's time a frame on both sides, the ratio web / native (goal: at most
# 1.5) and whether the two ended in the same poses. Sets up and builds both first, unless
# given --no-build.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-build" ]; then
  scripts/setup.sh >/dev/null
  scripts/web-setup.sh >/dev/null
fi
native=$(build/bench/step/bench_step)
web=$(node build/wasm/bench/step/bench_step.js)
echo "$native" | head -n1
printf '%-6s %12s %12s %7s  %s\n' scene native web ratio poses
# Both print the same scenes in the same order: "name  value us  hash".
paste <(echo "$native" | grep -v '^#') <(echo "$web" | grep -v '^#') |
  awk '{ printf "%-6s %9.2f us %9.2f us %7.2f  %s\n", $1, $2, $6, $6 / $2,
         ($4 == $8 ? "same bit for bit" : "differ") }'
