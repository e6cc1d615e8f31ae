#!/usr/bin/env bash
# The end-to-end harness: runs `stretcher-run play` in a virtual X display (Xvfb), waits
# for its first frame, drives it with xdotool as a player would, and takes screenshots.
# Source it from a test script:
#
#   source scripts/e2e/harness.sh
#   harness_start build/app/stretcher-run "$WORK" --level 0   # Xvfb, then the game
#                                    (harness_start_command ... preview 3: another command)
#   harness_wait_first_frame                                  # the line on stdout
#   harness_click 270 800                                     # window pixels, y down
#   harness_drag 270 700 400 700 0.4                          # from, to, seconds
#   harness_key F1
#   harness_screenshot "$WORK/start.png"                      # F12; waits for the file
#   harness_stop                                              # Escape (SIGTERM after 2 s), then the exit status
#
# Everything it makes goes in the work folder: the game's stdout and stderr, its
# preference file (so the player's own is never touched) and F12's screenshots. The
# process and the display are stopped when the sourcing script exits.

HARNESS_TIMEOUT=${HARNESS_TIMEOUT:-60}  # seconds to wait for anything

harness_fail() {
  echo "harness: $*" >&2
  if [ -n "${HARNESS_WORK:-}" ]; then
    echo "--- game stdout" >&2; cat "$HARNESS_WORK/stdout" >&2 2>/dev/null
    echo "--- game stderr" >&2; cat "$HARNESS_WORK/stderr" >&2 2>/dev/null
  fi
  exit 1
}

harness_cleanup() {
  if [ -n "${HARNESS_GAME_PID:-}" ] && kill -0 "$HARNESS_GAME_PID" 2>/dev/null; then
    kill "$HARNESS_GAME_PID" 2>/dev/null
    wait "$HARNESS_GAME_PID" 2>/dev/null
  fi
  if [ -n "${HARNESS_XVFB_PID:-}" ]; then
    kill "$HARNESS_XVFB_PID" 2>/dev/null
    wait "$HARNESS_XVFB_PID" 2>/dev/null
  fi
}

# Waits up to HARNESS_TIMEOUT seconds for a command to succeed.
harness_wait_for() {
  local what=$1; shift
  local deadline=$((SECONDS + HARNESS_TIMEOUT))
  until "$@" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && harness_fail "gave up waiting for $what"
    if [ -n "${HARNESS_GAME_PID:-}" ] && ! kill -0 "$HARNESS_GAME_PID" 2>/dev/null; then
      harness_fail "the game ended while waiting for $what"
    fi
    sleep 0.1
  done
}

# harness_start APP WORK [play arguments...]: the game.
harness_start() {
  local app=$1 work=$2; shift 2
  harness_start_command "$app" "$work" play "$@"
}

# harness_start_command APP WORK COMMAND [arguments...]: any windowed command (preview N).
harness_start_command() {
  local app=$1 work=$2; shift 2
  command -v Xvfb >/dev/null || harness_fail "Xvfb is missing (scripts/setup.sh installs it)"
  command -v xdotool >/dev/null || harness_fail "xdotool is missing (scripts/setup.sh installs it)"
  HARNESS_WORK=$work
  mkdir -p "$work"
  trap harness_cleanup EXIT
  # Xvfb picks a free display and writes its number once it listens.
  local fifo="$work/display"
  rm -f "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$work/xvfb.log" &
  HARNESS_XVFB_PID=$!
  harness_wait_for "Xvfb" test -s "$fifo"
  export DISPLAY=":$(head -n1 "$fifo")"
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
  "$app" --prefs "$work/prefs.json" "$@" >"$work/stdout" 2>"$work/stderr" &
  HARNESS_GAME_PID=$!
}

harness_wait_first_frame() {
  harness_wait_for "the first frame" grep -q "first frame drawn" "$HARNESS_WORK/stdout"
  HARNESS_WINDOW=$(xdotool search --sync --onlyvisible --name "^stretcher-run" | head -n1)
  [ -n "$HARNESS_WINDOW" ] || harness_fail "no window named stretcher-run"
  # The window must hold the keyboard for keys to reach the game.
  xdotool windowfocus --sync "$HARNESS_WINDOW" 2>/dev/null || true
}

harness_key() {
  xdotool key --window "$HARNESS_WINDOW" "$1"
}

# harness_click X Y: window pixels from its top-left corner.
harness_click() {
  xdotool mousemove --window "$HARNESS_WINDOW" "$1" "$2" sleep 0.05 mousedown 1 sleep 0.1 mouseup 1
}

# harness_wheel X Y NOTCHES: the mouse wheel over a point, away from the user when positive.
harness_wheel() {
  local button=4 n=$3
  [ "$n" -lt 0 ] && { button=5; n=$((-n)); }
  xdotool mousemove --window "$HARNESS_WINDOW" "$1" "$2" click --repeat "$n" --delay 50 "$button"
}

# harness_drag X1 Y1 X2 Y2 SECONDS: press, glide in steps, release.
harness_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 seconds=${5:-0.3} steps=10 i
  xdotool mousemove --window "$HARNESS_WINDOW" "$x1" "$y1" mousedown 1
  for i in $(seq 1 $steps); do
    xdotool sleep "$(awk "BEGIN {print $seconds / $steps}")" mousemove --window "$HARNESS_WINDOW" \
      $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
  done
  xdotool mouseup 1
}

# harness_screenshot FILE: F12 saves the frame beside the preference file; the newest one
# is moved to FILE.
harness_saved_count() {
  grep -c "saved .*screenshots" "$HARNESS_WORK/stdout"
}
harness_saved_more_than() {
  [ "$(harness_saved_count)" -gt "$1" ]
}
harness_screenshot() {
  local before
  before=$(harness_saved_count)
  harness_key F12
  harness_wait_for "a screenshot" harness_saved_more_than "$before"
  local saved
  saved=$(grep "saved .*screenshots" "$HARNESS_WORK/stdout" | tail -n1 | sed -E 's/^stretcher-run: saved (.*) at [0-9.]+ s$/\1/')
  mv "$saved" "$1"
}

# The width and height of a PNG, from its header.
harness_png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}

# Quits the game and returns its exit status: Escape on the start and game-over screens;
# during a game Escape pauses, so then the system's request to quit (SIGTERM, which SDL
# turns into a quit event) follows.
harness_stop() {
  harness_key Escape
  local deadline=$((SECONDS + HARNESS_TIMEOUT)) asked=$((SECONDS + 2)) termed=0
  while kill -0 "$HARNESS_GAME_PID" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && harness_fail "the game did not quit"
    if [ $SECONDS -ge $asked ]; then
      kill -TERM "$HARNESS_GAME_PID" 2>/dev/null
      asked=$deadline
      termed=1
    fi
    sleep 0.1
  done
  wait "$HARNESS_GAME_PID"
  local status=$?
  HARNESS_GAME_PID=
  # Escape pauses a game under way, so a game may need SIGTERM, which it answers with 143
  # once it has ended its frame.
  [ "$termed" = 1 ] && [ "$status" = 143 ] && status=0
  return $status
}
