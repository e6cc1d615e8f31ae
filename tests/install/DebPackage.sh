#!/usr/bin/env bash
# The Debian package as a player gets it: cpack makes it from the build, lintian finds no
# error in it (its warnings and notes are printed), and, as root, apt installs it, the
# installed game plays a level from /, and apt removes it again, leaving none of its files.
#
# The install changes the machine, so it runs only as root (CI's user) and only where no
# stretcher-run package is installed already; elsewhere it is skipped, and says so.
# Usage: DebPackage.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/tools.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/stretcher-run-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
debs=("$tmp"/*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no .deb (see above)"
echo "made $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

if need_tool lintian lintian; then
  # Errors fail the test; warnings and notes are printed for the log.
  lintian_status=0
  lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1 || lintian_status=$?
  grep -v 'running with root privileges' "$tmp/lintian.log" || true
  [ "$lintian_status" = 0 ] || fail "lintian found errors in the package (E: above)"
  echo "lintian: no errors"
fi

if [ "$(id -u)" -ne 0 ]; then
  skip "installing, running and removing the package (needs root for apt-get)"
  finish
fi
if dpkg-query -W -f='${Status}' stretcher-run 2>/dev/null | grep -q "install ok installed"; then
  skip "installing the package: a stretcher-run package is installed on this machine already, and is left alone"
  finish
fi

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=120)
# Two runs of the suite on one machine would install and remove the same package.
exec 9>/tmp/stretcher-run-deb-test.lock
flock -w 300 9 || fail "another run holds /tmp/stretcher-run-deb-test.lock"
removed=0
remove() {
  [ "$removed" = 1 ] && return 0
  removed=1
  "${apt[@]}" remove stretcher-run >>"$tmp/apt.log" 2>&1 || { tail -n 20 "$tmp/apt.log"; fail "apt-get remove"; }
}
trap 'remove; rm -rf "$tmp"' EXIT

"${apt[@]}" install "$deb" >"$tmp/apt.log" 2>&1 || { tail -n 20 "$tmp/apt.log"; fail "apt-get install $deb"; }
installed=$(dpkg -L stretcher-run)
game=/usr/games/stretcher-run
[ -x "$game" ] || fail "the package installed no $game"
(cd / && "$game" --version) || fail "$game --version"
(cd / && "$game" --prefs "$tmp/prefs.json" autoplay --levels 1 2>"$tmp/autoplay.err" | tee "$tmp/autoplay.out") ||
  { cat "$tmp/autoplay.err"; fail "the installed game's autoplay"; }
grep -q '"ended":"finished"' "$tmp/autoplay.out" || fail "the installed game did not finish its level"
remove
dpkg-query -W -f='${Status}' stretcher-run 2>/dev/null | grep -q "install ok installed" &&
  fail "stretcher-run is still installed after apt-get remove"
left=()
while IFS= read -r path; do
  [ -f "$path" ] && left+=("$path")
done <<<"$installed"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left files behind: ${left[*]}"
echo "installed, played a level and removed cleanly"
finish
