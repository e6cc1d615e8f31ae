#!/usr/bin/env bash
# Runs the game's benchmarks: headless, then the windowed frame in a virtual display (Xvfb,
# Mesa's software renderer). Usage: bench/game/run.sh [build folder]
# `taskset -c 0,1 bench/game/run.sh` measures a 2-core machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bench=$build/bench/game/bench_game
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 2; }
"$bench" headless
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy
"$bench" window | tail -n +2
