#!/usr/bin/env bash
# SIGINT and SIGTERM end every long loop between two frames, with the shell's status for
# the signal (130, 143) and a line saying so: the offscreen showcase up to its last
# picture, the headless game, the game and the preview in a window (SDL's offscreen
# driver: no display needed).
# Usage: Signals.sh STRETCHER-RUN WORK
set -uo pipefail
app=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
failures=0

# row NAME SIGNAL STATUS ENVIRONMENT... -- ARGUMENTS...
row() {
  local name=$1 signal=$2 want=$3; shift 3
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  env "${environment[@]}" "$app" --prefs "$work/prefs.json" "$@" >"$work/out" 2>"$work/err" &
  local pid=$!
  # Long enough for the loop to be under way; the status is the same either way.
  sleep 1
  kill -"$signal" "$pid"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAILED: $name: still running 10 s after SIG$signal"
    failures=$((failures + 1))
    return
  fi
  wait "$pid"
  local status=$?
  if [ "$status" = "$want" ] && grep -q "stopped by SIG$signal" "$work/err"; then
    echo "ok: $name: SIG$signal, status $status"
  else
    echo "FAILED: $name: SIG$signal gave status $status (expected $want)"
    tail -n 3 "$work/err" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

row "the showcase drawing up to 600 s" TERM 143 -- showcase --out "$work/late.png" --at 600 --size 64x36
row "a headless game of every level" INT 130 -- autoplay --level 0
row "the game in a window" TERM 143 SDL_VIDEODRIVER=offscreen -- play --no-auto-pause
row "the preview in a window" INT 130 SDL_VIDEODRIVER=offscreen -- preview 0
[ "$failures" = 0 ]
