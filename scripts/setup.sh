#!/usr/bin/env bash
# Installs every dependency from Debian's packages (idempotent; as root or through sudo)
# and builds stretcher-run into build/.
#
# Usage: scripts/setup.sh [--game] [--no-build]
#   --game      only what the game needs to build and run, and only the game is built
#   --no-build  the packages only
# CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

# The build and the game; GoogleTest and Google Benchmark are here too, since the one
# configuration of build/ declares the tests and the benchmarks beside the game.
GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  libbullet-dev libsdl2-dev libepoxy-dev libglm-dev libstb-dev
  nlohmann-json3-dev libcli11-dev libtweeny-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
)
# The tests: a virtual display and a driver for it, and the checks of the installed game
# and its package.
TEST_PACKAGES=(
  xvfb xdotool xauth mesa-utils
  desktop-file-utils appstream lintian
)

game=0
build=1
for arg in "$@"; do
  case $arg in
    --game) game=1 ;;
    --no-build) build=0 ;;
    *) echo "setup.sh: unknown argument $arg (--game, --no-build)" >&2; exit 2 ;;
  esac
done

if [ "$game" = 1 ]; then
  need_packages scripts/setup.sh "${GAME_PACKAGES[@]}"
else
  need_packages scripts/setup.sh "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
fi
[ "$build" = 1 ] || exit 0

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
configure_build build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$game" = 1 ]; then
  cmake --build build --target stretcher-run
else
  cmake --build build
fi
