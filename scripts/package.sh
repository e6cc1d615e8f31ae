#!/usr/bin/env bash
# Makes the game's packages into dist/: the Debian package (cpack -G DEB from build/, its
# dependencies from dpkg-shlibdeps), and with --web the page zipped for a static host.
#   scripts/package.sh          # dist/stretcher-run_VERSION_ARCH.deb
#   scripts/package.sh --web    # and dist/stretcher-run-web-VERSION.zip
# Install the package with `sudo apt install ./dist/stretcher-run_*.deb`; it puts the game
# in the desktop's menu and `stretcher-run` in /usr/games.
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
for arg in "$@"; do
  case $arg in
    --web) web=1 ;;
    *) echo "package.sh: unknown argument $arg (--web)" >&2; exit 2 ;;
  esac
done

scripts/setup.sh --game
cmake --build build --target stretcher-run-install-files
mkdir -p dist
(cd build && cpack -G DEB -B "$PWD/../dist" >/dev/null)
rm -rf dist/_CPack_Packages
ls dist/*.deb

if [ "$web" = 1 ]; then
  scripts/web-setup.sh --no-build
  cmake --preset web >/dev/null
  cmake --build --preset web --target stretcher-run-web-zip
  cp build/wasm/stretcher-run-web-*.zip dist/
  ls dist/*.zip
fi
