#!/usr/bin/env bash
# A whole game as a player plays it, in the windowed game under a virtual display: a fresh
# preference file, the start button clicked, a drag to the left and one to the right, the
# game-over screen waited for until it takes taps, the restart clicked. The start screen,
# the run and the game-over screen must be pictures and differ; the preference file and the
# log must show that the second game plays the next level.
# Usage: tests/app/GameUnderXvfb.sh <stretcher-run> <screenshot_stats> <work folder>
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/e2e/harness.sh"
app=$1 stats=$2 work=$3
rm -rf "$work"
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "skipped: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done

# Window pixels from the top-left of a 540 × 960 window (the overlay's 1080 × 1920 at half
# size): the start button's middle sits a fifth of the way up, the restart button's 261
# pixels up.
start_button="270 768"
restart_button="270 699"

harness_start "$app" "$work" --window 540x960 --no-auto-pause
harness_wait_first_frame
harness_wait_for "level 0" grep -q 'Level 0 "Warm-up" is ready' "$work/stderr"
harness_screenshot "$work/start.png"

harness_click $start_button
harness_wait_for "the runner" grep -q "Run next" "$work/stderr"
sleep 0.8
harness_drag 300 600 170 600 0.3
sleep 0.6
harness_screenshot "$work/run.png"
harness_drag 200 600 380 600 0.3

harness_wait_for "the game-over screen" grep -q "Game over on level 0" "$work/stderr"
# The card counts up and lights its stars; CONTINUE takes taps half a second after the line.
harness_wait_for "the card to take taps" grep -q "The game-over card takes taps" "$work/stderr"
sleep 0.5
harness_screenshot "$work/over.png"
grep -q '"levelIndex": 1' "$work/prefs.json" || harness_fail "the end of the game stored no next level: $(cat "$work/prefs.json")"

harness_click $restart_button
harness_wait_for "level 1" grep -q 'Level 1 "First Call" is ready' "$work/stderr"

"$stats" "$work/start.png" "$work/run.png" "$work/over.png" || harness_fail "the screenshots do not show three screens"
harness_stop || harness_fail "the game exited with status $?"
grep -qi "error" "$work/stderr" && harness_fail "the game wrote errors"
echo "played a game and restarted into the next level under Xvfb; screenshots in $work"
exit 0
