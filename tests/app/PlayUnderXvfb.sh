#!/usr/bin/env bash
# The windowed game under a virtual display, driven as a player would: it opens, draws,
# answers the pointer and the keys, saves screenshots at the window's size, and quits.
# Usage: tests/app/PlayUnderXvfb.sh <stretcher-run> <work folder>
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/e2e/harness.sh"
app=$1 work=$2
rm -rf "$work"
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "skipped: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done

harness_start "$app" "$work" --level 0 --window 540x960
harness_wait_first_frame
harness_screenshot "$work/start-screen.png"
[ "$(harness_png_size "$work/start-screen.png")" = "540x960" ] ||
  harness_fail "the screenshot is $(harness_png_size "$work/start-screen.png"), not the window's 540x960"

harness_key F1
sleep 0.5
harness_screenshot "$work/debug-overlay.png"
harness_key F1
harness_click 270 800
harness_drag 150 600 400 600 0.3

# F12 where its folder cannot be made (a file in its place): one line on stderr says so, and
# the game plays on.
rm -rf "$work/screenshots"
echo "not a folder" >"$work/screenshots"
harness_key F12
harness_wait_for "the failed screenshot's line" grep -q "cannot save $work/screenshots/" "$work/stderr"
kill -0 "$HARNESS_GAME_PID" 2>/dev/null || harness_fail "a failed screenshot ended the game"
[ "$(cat "$work/screenshots")" = "not a folder" ] || harness_fail "the file in the folder's place was changed"

harness_stop || harness_fail "the game exited with status $?"
grep -v "cannot save $work/screenshots/" "$work/stderr" | grep -q "error" && harness_fail "the game wrote errors"
echo "played under Xvfb: $(grep -c saved "$work/stdout") screenshots in $work"

# The preview's window: the wheel zooms and a drag pans, so each changes the picture.
harness_cleanup
harness_start_command "$app" "$work/preview" preview 3 --size 540x960
harness_wait_first_frame
harness_screenshot "$work/preview-whole.png"
harness_wheel 270 480 3
sleep 0.3
harness_screenshot "$work/preview-zoomed.png"
harness_drag 200 480 400 480 0.3
sleep 0.3
harness_screenshot "$work/preview-panned.png"
sums=$(md5sum "$work"/preview-*.png | cut -d' ' -f1 | sort -u | wc -l)
[ "$sums" = 3 ] || harness_fail "zooming and panning the preview did not change the picture"
harness_stop || harness_fail "the preview exited with status $?"
exit 0
