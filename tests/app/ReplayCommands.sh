#!/usr/bin/env bash
# The replay commands as a player or a developer runs them: a run recorded in the window
# under Xvfb with the bot playing (frames as long as the wall clock makes them) replays
# headless to its states; what cannot be played is refused with one line and status 2.
# Usage: tests/app/ReplayCommands.sh <stretcher-run> <source folder> <work folder>
set -uo pipefail
app=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs the app; its status in $status, its output in $work/out and $work/err.
run() { "$app" "$@" >"$work/out" 2>"$work/err"; status=$?; }
one_line() {  # the refusal: status 2 and one line on stderr that says $1
  [ "$status" = 2 ] || fail "$2 exited $status, not 2: $(cat "$work/err")"
  [ "$(grep -cv '^$' "$work/err")" = 1 ] || fail "$2 wrote more than one line: $(cat "$work/err")"
  grep -q "$1" "$work/err" || fail "$2 did not say \"$1\": $(cat "$work/err")"
}

# A window run, the bot playing level 0 for 6 s of game time.
if command -v xvfb-run >/dev/null; then
  SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' "$app" --prefs "$work/prefs.json" \
    play --level 0 --autoplay --no-auto-pause --max-seconds 6 --record "$work/window.replay" >"$work/play.out" 2>&1 ||
    fail "the window run failed: $(tail -3 "$work/play.out")"
  run replay "$work/window-0.replay"
  [ "$status" = 0 ] || fail "the window run did not replay to its states: $(cat "$work/err")"
  grep -q '"level":0' "$work/out" || fail "replay printed no level line: $(cat "$work/out")"
else
  echo "xvfb-run is missing (scripts/setup.sh installs it): the window run is left out"
fi

replay=$source/tests/game/replay/fixtures/level2-careless.replay
run replay "$replay"
[ "$status" = 0 ] || fail "a committed replay did not play back: $(cat "$work/err")"

# Other content: the same folder with one value changed.
cp -r "$source/content" "$work/content"
sed -i '0,/"seed": 101/s//"seed": 102/' "$work/content/levels.json"
run --content "$work/content" replay "$replay"
one_line "recorded on other content" "a replay of other content"

# A newer format (the version after the four bytes of the magic), cut short, corrupted,
# not a replay at all, no file.
cp "$replay" "$work/newer.replay"
printf '\x09' | dd of="$work/newer.replay" bs=1 seek=4 conv=notrunc status=none
run replay "$work/newer.replay"
one_line "newer than this build reads" "a replay of a newer format"
head -c 100 "$replay" >"$work/cut.replay"
run replay "$work/cut.replay"
one_line "truncated" "a truncated replay"
cp "$replay" "$work/bad.replay"
printf '\x7e' | dd of="$work/bad.replay" bs=1 seek=39 conv=notrunc status=none
run replay "$work/bad.replay"
one_line "corrupt" "a corrupted replay"
run replay "$source/content/levels.json"
one_line "not a replay file" "a file that is no replay"
run replay "$work/none.replay"
one_line "no such file" "a missing file"

# A level the bot gives up on leaves its replay beside --prefs, named on stderr, and it plays
# back to its timeout; without --prefs it goes to the replays folder, which keeps the newest 20.
mkdir -p "$work/evidence"
run --prefs "$work/evidence/prefs.json" autoplay --level 2 --levels 1 --seconds 2 --run-seed 3
[ "$status" = 1 ] || fail "a timed-out autoplay exited $status, not 1"
evidence=$(ls "$work"/evidence/stretcher-run-timeout-level2-*.replay 2>/dev/null | head -1)
[ -n "$evidence" ] || fail "no replay beside --prefs: $(cat "$work/err")"
grep -qF "$evidence" "$work/err" || fail "stderr does not name $evidence: $(cat "$work/err")"
run replay "$evidence"
[ "$status" = 0 ] && grep -q '"ended":"timeout"' "$work/out" || fail "the timeout's replay: $status $(cat "$work/out" "$work/err")"
replays=$work/xdg/stretcher-run/replays
mkdir -p "$replays"
# Older files whose names sort after the new one's (a higher level, another reason): age
# decides what goes, not the name.
for i in $(seq 10 34); do
  reason=$([ $((i % 2)) = 0 ] && echo error || echo timeout)
  : >"$replays/stretcher-run-$reason-level9-20000101-0000$i-000.replay"
done
XDG_DATA_HOME=$work/xdg run autoplay --level 2 --levels 1 --seconds 2
[ "$(ls "$replays" | wc -l)" = 20 ] || fail "the replays folder keeps $(ls "$replays" | wc -l), not the newest 20"
ls "$replays" | grep -q "$(date +%Y)" || fail "the newest replay was not kept"

# The run seed and the speed take what they say.
for bad in -1 1.5 abc 4294967296 ""; do
  run autoplay --levels 1 --run-seed "$bad"
  [ "$status" = 2 ] || fail "--run-seed \"$bad\" exited $status, not 2"
done
for bad in nan 0x10 0 101 ""; do
  run replay "$replay" --speed "$bad"
  [ "$status" = 2 ] || fail "--speed \"$bad\" exited $status, not 2"
done
echo "replay commands: all as expected"
