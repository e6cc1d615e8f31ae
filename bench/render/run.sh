#!/usr/bin/env bash
# Runs every render benchmark: the windowed ones inside a virtual display (Xvfb, Mesa's
# software renderer), the offscreen ones on SDL's offscreen driver, and the executable's
# own start-up to its first frame. Usage: bench/render/run.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bench=$build/bench/render/bench_render
app=$build/app/stretcher-run
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=${LP_NUM_THREADS:-$(nproc)}

# `taskset -c 0,1 bench/render/run.sh` measures a 2-core machine (Mesa spreads its work over
# the cores it may use).
echo "== $(nproc) cores, $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')"
"$bench" window | tail -n +2
"$bench" startup | tail -n +2
# The executable itself, as a player starts it: until it prints its first frame.
best=9
for _ in 1 2 3; do
  start=$(date +%s.%N)
  "$app" --prefs "$work/prefs.json" play --max-seconds 0.05 | grep -q "first frame drawn"
  end=$(date +%s.%N)
  best=$(awk -v a="$best" -v b="$(awk -v s="$start" -v e="$end" 'BEGIN {print e - s}')" 'BEGIN {print (b < a ? b : a)}')
done
echo "stretcher-run play to its first frame (and quitting): $best s, best of 3"
"$bench" phone | tail -n +2
"$bench" boxes | tail -n +2
