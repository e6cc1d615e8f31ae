#!/usr/bin/env bash
# Every command that saves a picture, the capture of a run's sound and a run's replay say so when the
# write fails: it prints one line and exits 2, and the file that was there is left as it
# was (no truncated picture or recording, no temporary beside it). One row a target and command: a full disk (a tmpfs too small for
# the picture), /dev/full, a read-only folder, a folder in the file's place, and links,
# which are written through to their target.
#
# The full disk and the read-only folder are mounts, made in a mount namespace of the
# test's own (tests/support/namespace.sh); where none can be made those rows are skipped,
# and say so (a user's read-only folder is then a folder of mode 555).
# Usage: FailedWrites.sh STRETCHER-RUN WORK
set -uo pipefail
app=$1
work=$2

if [ "${FAILED_WRITES_INSIDE:-}" != 1 ]; then
  rm -rf "$work"
  mkdir -p "$work"
  source "$(dirname "$0")/../support/namespace.sh"
  namespace=$(mount_namespace)
  if [ -n "$namespace" ]; then
    FAILED_WRITES_INSIDE=1 FAILED_WRITES_MOUNTS=1 exec $namespace bash "$0" "$@"
  fi
  FAILED_WRITES_INSIDE=1 FAILED_WRITES_MOUNTS=0 exec bash "$0" "$@"
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
failures=0
skipped=0
old="the old picture"

# The places a picture is written to; each prints the path to write to.
place_full_disk() {
  [ "$FAILED_WRITES_MOUNTS" = 1 ] || return 1
  mkdir -p "$1/full" && mount -t tmpfs -o size=16k tmpfs "$1/full" || return 1
  printf '%s' "$old" >"$1/full/picture.png"
  echo "$1/full/picture.png"
}
place_dev_full() { echo /dev/full; }
place_read_only() {
  mkdir -p "$1/locked"
  printf '%s' "$old" >"$1/locked/picture.png"
  if [ "$FAILED_WRITES_MOUNTS" = 1 ]; then
    mount --bind "$1/locked" "$1/locked" && mount -o remount,bind,ro "$1/locked" || return 1
  elif [ "$(id -u)" -ne 0 ]; then
    chmod 555 "$1/locked"
  else
    return 1
  fi
  echo "$1/locked/picture.png"
}
place_folder() { mkdir -p "$1/picture.png/inside"; echo "$1/picture.png"; }
place_link_to_dev_full() { ln -s /dev/full "$1/picture.png"; echo "$1/picture.png"; }
place_link_to_a_file() {
  mkdir -p "$1/real"
  printf '%s' "$old" >"$1/real/target.png"
  ln -s "$1/real/target.png" "$1/picture.png"
  echo "$1/picture.png"
}
place_link_to_a_new_file() { mkdir -p "$1/real"; ln -s "$1/real/new.png" "$1/picture.png"; echo "$1/picture.png"; }

# The commands that save a picture, writing to $1.
save_preview() { "$app" preview 0 --out "$1" --size 360x640; }
save_showcase() { "$app" showcase --out "$1" --at 0.1 --size 360x200; }
save_play() { "$app" --prefs "$row_dir/prefs.json" play --no-auto-pause --screenshot "$1" --at 0.1 --max-seconds 5; }
# The sound of a level the bot plays headless (a 16 KB disk fills within its first second).
save_audio() { "$app" --prefs "$row_dir/prefs.json" autoplay --levels 1 --audio-out "$1" >/dev/null; }
# A level's replay (--record FILE writes FILE-0 beside FILE).
# Only the command's own lines: the game's log says how many it saved.
save_record() {
  "$app" --prefs "$row_dir/prefs.json" autoplay --levels 1 --record "$1" >/dev/null 2>"$row_dir/log"
  local status=$?
  grep '^stretcher-run:' "$row_dir/log" >&2
  return $status
}
save_play_audio() { "$app" --prefs "$row_dir/prefs.json" play --no-auto-pause --audio-out "$1" --max-seconds 5; }

# row COMMAND PLACE STATUS MESSAGE [what the old file holds after: old | png | wav | none]
row() {
  local command=$1 place=$2 want=$3 message=$4 after=${5:-old}
  local name="$command into $place"
  row_dir=$work/$command-$place
  mkdir -p "$row_dir"
  local target
  if ! target=$("place_$place" "$row_dir"); then
    echo "skipped: $name (needs a mount namespace: root, or unshare -rm)"
    skipped=$((skipped + 1))
    return
  fi
  local out status
  out=$("save_$command" "$target" 2>&1)
  status=$?
  local problems=()
  [ "$status" = "$want" ] || problems+=("exited $status, not $want")
  [ -z "$message" ] || printf '%s' "$out" | grep -qF -- "$message" || problems+=("no line with \"$message\"")
  if [ "$want" != 0 ]; then
    printf '%s' "$out" | grep -q "saved" && problems+=("said it saved")
    local lines
    lines=$(printf '%s\n' "$out" | grep -c "^stretcher-run: cannot save")
    [ "$lines" = 1 ] || problems+=("$lines lines saying it cannot save, not 1")
  fi
  # What the file is afterwards, through any link (a device is left as it is).
  local real
  real=$(readlink -f "$target")
  case $after in
    old) [ "$(cat "$real" 2>/dev/null)" = "$old" ] || problems+=("the old file was changed") ;;
    png) [ "$(head -c 4 "$real" | tail -c 3)" = PNG ] || problems+=("$real is not a PNG") ;;
    wav) [ "$(head -c 4 "$real")" = RIFF ] && [ "$(stat -c %s "$real")" -gt 100000 ] ||
      problems+=("$real is not a recording") ;;
  esac
  [ -L "$target" ] || [ "${place#link}" = "$place" ] || problems+=("the link was replaced")
  local temporaries
  temporaries=$(find "$row_dir" -name '.*.tmp-*' 2>/dev/null | wc -l)
  [ "$temporaries" = 0 ] || problems+=("$temporaries temporary files left")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: $(IFS=';'; echo "${problems[*]}")"
    printf '%s\n' "$out" | sed 's/^/    /' | tail -n 6
    failures=$((failures + 1))
  fi
}

no_space="No space left on device"
for command in preview showcase play; do
  row "$command" full_disk 2 "$no_space"
  row "$command" dev_full 2 "cannot save /dev/full: cannot write it ($no_space)" none
done
row preview read_only 2 "cannot create a file in"
row preview folder 2 "it is a folder" none
row preview link_to_dev_full 2 "$no_space" none
row preview link_to_a_file 0 "" png
row showcase link_to_a_new_file 0 "saved" png
row audio full_disk 2 "$no_space"
row audio dev_full 2 "cannot save /dev/full: cannot write it ($no_space)" none
row audio read_only 2 "cannot create a file in"
row audio link_to_a_file 0 "" wav
row record read_only 2 "cannot create a file in"
row play_audio dev_full 2 "cannot save /dev/full: cannot write it ($no_space)" none

echo "$failures failed, $skipped skipped"
[ "$failures" = 0 ] || exit 1
[ "$skipped" = 0 ] || exit 77
exit 0
