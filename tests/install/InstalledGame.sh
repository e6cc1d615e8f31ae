#!/usr/bin/env bash
# The game installed as a player's machine has it (cmake --install into a DESTDIR, prefix
# /usr), checked with the desktop's own tools and then run from there with the working
# folder at / and the checkout and the build hidden under a tmpfs, so that nothing it
# finds can come from them: `check` passes, a level plays to its finish, --version is the
# build's, and the content is found beside the executable, through XDG_DATA_DIRS, or
# where --content says.
#
# Hiding the checkout takes a mount namespace (tests/support/namespace.sh): as root, or as
# a user where unprivileged user namespaces are allowed; elsewhere that part is skipped,
# and says so.
# Usage: InstalledGame.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/tools.sh"
source "$(dirname "$0")/../support/namespace.sh"

# Outside the checkout and the build, which the run hides.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/stretcher-run-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }

id=dev.stretcher_run.game
for file in usr/bin/stretcher-run usr/share/stretcher-run/content/levels.json \
            usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/man/man6/stretcher-run.6.gz usr/share/icons/hicolor/64x64/apps/$id.png \
            usr/share/icons/hicolor/256x256/apps/$id.png usr/share/doc/stretcher-run/copyright; do
  [ -f "$root/$file" ] || fail "the install has no $file"
done

if need_tool desktop-file-validate desktop-file-utils; then
  desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
  echo "desktop-file-validate: no problems"
fi
if need_tool appstreamcli appstream; then
  # There is no network: the links are not followed.
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
fi

# --- The run, with nothing of the checkout in sight --------------------------------------
read -r -a namespace <<<"$(mount_namespace)"
if [ ${#namespace[@]} -eq 0 ]; then
  skip "running the installed game with the checkout hidden (needs a mount namespace: root, or user namespaces for unshare -rm)"
  finish
fi

expected_version=$("$build/app/stretcher-run" --version)
mkdir -p "$tmp/elsewhere" "$tmp/mine"
cp "$root/usr/bin/stretcher-run" "$tmp/elsewhere/stretcher-run"
echo '{"objects": [' >"$tmp/mine/broken.json"
cat >"$tmp/inner.sh" <<'INNER'
set -u
bin=$root/usr/bin/stretcher-run
status=0
# expect WHAT STATUS TEXT COMMAND...: the command exits with STATUS and prints TEXT.
expect() {
  local what=$1 want=$2 text=$3; shift 3
  local out got
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$want" ] || ! printf '%s' "$out" | grep -qF -- "$text"; then
    echo "FAILED: $what: exited $got (expected $want), output:"
    printf '%s\n' "$out" | tail -n 5
    status=1
  else
    echo "ok: $what"
  fi
}
[ -e "$source_dir/CMakeLists.txt" ] && { echo "FAILED: the checkout is still visible"; exit 1; }
[ -e "$build/CMakeCache.txt" ] && { echo "FAILED: the build is still visible"; exit 1; }
expect "--version" 0 "$expected_version" "$bin" --version
expect "check finds the installed content" 0 "$root/usr/share/stretcher-run/content: " "$bin" check
expect "a level plays to its finish" 0 '"ended":"finished"' "$bin" --prefs "$tmp/prefs.json" autoplay --levels 1
expect "a copy elsewhere finds it through XDG_DATA_DIRS" 0 "no problems" \
  env XDG_DATA_DIRS="$root/usr/share" "$tmp/elsewhere/stretcher-run" check
expect "a copy with nothing beside it and nothing in XDG_DATA_DIRS says where it looked" 2 \
  "no content folder found (looked in $tmp/share/stretcher-run/content, /nonexistent/stretcher-run/content)" \
  env XDG_DATA_DIRS=/nonexistent "$tmp/elsewhere/stretcher-run" check
expect "--content wins" 1 "$tmp/mine: 1 problem" "$bin" --content "$tmp/mine" check
exit $status
INNER
hide="mount -t tmpfs tmpfs $(printf %q "$source_dir")"
case $build/ in
  "$source_dir"/*) ;;
  *) hide+=" && mount -t tmpfs tmpfs $(printf %q "$build")" ;;
esac
"${namespace[@]}" env root="$root" tmp="$tmp" build="$build" source_dir="$source_dir" \
  expected_version="$expected_version" \
  bash -c "$hide && cd / && exec bash \"\$tmp/inner.sh\"" || fail "the installed game (above)"
finish
