#!/usr/bin/env bash
# Records the committed replays (tests/game/replay/fixtures/) again. Run it after a change
# that moves a recorded run's states, once Replay::kSimulationVersion is raised for it
# (game/replay/Replay.h), and after a change to the default content: the fixtures' test
# refuses them until then, and says to run this.
#   scripts/record-replays.sh [path to stretcher-run, default build/app/stretcher-run]
# The window run needs Xvfb (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/app/stretcher-run}
out=tests/game/replay/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bot through level 0 and on through CONTINUE (the run ends with that reload).
"$app" --prefs "$work/bot.json" autoplay --level 0 --levels 2 --run-seed 7 --record "$work/bot.replay" >/dev/null
# The careless player on level 2, to its finish.
"$app" --prefs "$work/careless.json" autoplay --level 2 --levels 1 --careless --run-seed 11 \
  --record "$work/careless.replay" >/dev/null
# The bot in a window under a virtual display, frames as long as the wall clock made them,
# stopped mid-level.
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' "$app" --prefs "$work/window.json" \
  play --level 1 --autoplay --no-auto-pause --max-seconds 8 --record "$work/window.replay" >/dev/null

# Each new recording plays back before any committed one is replaced.
for f in "$work/bot-0.replay" "$work/careless-2.replay" "$work/window-1.replay"; do
  "$app" replay "$f" >/dev/null 2>&1 || { echo "$f does not play back; the committed replays are left as they were" >&2; exit 1; }
done
rm -f "$out"/*.replay
mv "$work/bot-0.replay" "$out/level0-bot.replay"
mv "$work/careless-2.replay" "$out/level2-careless.replay"
mv "$work/window-1.replay" "$out/level1-window.replay"
ls -l "$out"
