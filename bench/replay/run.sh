#!/usr/bin/env bash
# The replays against their goals, on the largest default level (level 10, index 9) and the
# bot's autoplay, all with run seed 7:
#   the recording's cost: callgrind's instructions a frame of bench_game's autoplay with and
#     without a recorder (only the frames are counted), goal under 1 % more;
#   the file: the size of the level's replay, goal under 64 KB;
#   the speed: `replay` of that file against the `autoplay` that recorded it, whole-process
#     wall time, min and median of 5, goal no slower.
# Usage: bench/replay/run.sh [build folder] [FIRST LEVELS for the instruction count, default 0 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
first=${2:-0}
levels=${3:-10}
app=$build/app/stretcher-run
bench=$build/bench/game/bench_game
[ -x "$app" ] && [ -x "$bench" ] || { echo "build first: $app or $bench is missing" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ok=0

# The file.
"$app" --prefs "$work/prefs.json" autoplay --level 9 --levels 1 --run-seed 7 --record "$work/level.replay" \
  >"$work/autoplay.line" 2>/dev/null || { echo "the autoplay of level 9 failed" >&2; exit 2; }
file=$work/level-9.replay
[ -s "$file" ] || { echo "no replay was recorded" >&2; exit 2; }
size=$(stat -c %s "$file")
goal=$((64 * 1024))
echo "file      level 9's replay: $size bytes (goal < $goal) $([ "$size" -lt "$goal" ] && echo ok || echo MISSED)"
[ "$size" -lt "$goal" ] || ok=1

# The speed.
time_of() {  # the wall seconds of one run of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 2; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
stats() { sort -g | awk '{ v[NR] = $1 } END { printf "min %.3f s, median %.3f s", v[1], v[int((NR + 1) / 2)] }'; }
for _ in 1 2 3 4 5; do time_of "$app" --prefs "$work/p.json" autoplay --level 9 --levels 1 --run-seed 7; done >"$work/autoplay.times"
for _ in 1 2 3 4 5; do time_of "$app" replay "$file"; done >"$work/replay.times"
autoplay_min=$(sort -g "$work/autoplay.times" | head -1)
replay_min=$(sort -g "$work/replay.times" | head -1)
echo "speed     autoplay: $(stats <"$work/autoplay.times"); replay: $(stats <"$work/replay.times")" \
  "$(awk -v a="$autoplay_min" -v r="$replay_min" 'BEGIN { print (r <= a ? "ok" : "MISSED") }')"
awk -v a="$autoplay_min" -v r="$replay_min" 'BEGIN { exit !(r <= a) }' || ok=1

# The speed again, in instructions, which do not wander with the machine's load.
if command -v valgrind >/dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$work/autoplay.out" \
    "$app" --prefs "$work/p.json" autoplay --level 9 --levels 1 --run-seed 7 >/dev/null 2>&1 ||
    { echo "the autoplay failed under callgrind" >&2; exit 2; }
  valgrind --tool=callgrind --callgrind-out-file="$work/replay.out" "$app" replay "$file" >/dev/null 2>&1 ||
    { echo "the replay failed under callgrind" >&2; exit 2; }
  a=$(awk '/^totals:/ { print $2 }' "$work/autoplay.out")
  r=$(awk '/^totals:/ { print $2 }' "$work/replay.out")
  awk -v a="$a" -v r="$r" 'BEGIN { printf "speed     in instructions, whole process: autoplay %.3g, replay %.3g (%.2f of it) %s\n",
    a, r, r / a, r <= a ? "ok" : "MISSED" }'
fi

# The recording's instructions.
if command -v valgrind >/dev/null; then
  for kind in unrecorded record; do
    arg=$([ $kind = record ] && echo record || true)
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/$kind.out" \
      "$bench" autoplay-once $arg "$first" "$levels" >"$work/$kind.line" 2>/dev/null ||
      { echo "bench_game autoplay-once $arg failed" >&2; exit 2; }
  done
  frames=$(sed -n 's/.* \([0-9]*\) frames.*/\1/p' "$work/unrecorded.line")
  plain=$(awk '/^totals:/ { print $2 }' "$work/unrecorded.out")
  recorded=$(awk '/^totals:/ { print $2 }' "$work/record.out")
  awk -v p="$plain" -v r="$recorded" -v f="$frames" 'BEGIN {
    extra = (r - p) / p * 100
    printf "recording %d frames: %.0f instructions a frame unrecorded, %.0f recorded: %+.3f %% (goal < 1 %%) %s\n",
      f, p / f, r / f, extra, extra < 1 ? "ok" : "MISSED" }'
  awk -v p="$plain" -v r="$recorded" 'BEGIN { exit !((r - p) / p * 100 < 1) }' || ok=1
  grep -h hash "$work/unrecorded.line" "$work/record.line" | sed 's/^/          /'
else
  echo "recording: valgrind is missing, no instruction count"
fi
exit $ok
