#!/usr/bin/env bash
# Sets up the WebAssembly build and builds it into build/wasm/ (the CMake preset "web").
#
# Installs Debian's emscripten, makes a writable emscripten library cache, builds Bullet,
# SDL 2 and GoogleTest from Debian's source packages with emcmake, and stages the
# header-only libraries apart from /usr/include (whose C library headers are the host's).
# Everything lands in build/wasm-deps/ (or $STRETCHER_WEB_DEPS) and each step is skipped when
# its stamp says it is already done with the same inputs, so a second run costs seconds.
#
# Usage: scripts/web-setup.sh [--no-build]   (--no-build: the dependencies only)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
root=$PWD
deps=${STRETCHER_WEB_DEPS:-$root/build/wasm-deps}

log() { printf 'web-setup: [%4d s] %s\n' "$SECONDS" "$*" >&2; }

# The native packages bring the header-only libraries and GoogleTest's sources.
scripts/setup.sh --no-build
need_packages scripts/web-setup.sh emscripten dpkg-dev

mkdir -p "$deps"/{stamps,src,build,prefix}
prefix=$deps/prefix
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)

# done_with STEP KEY: true when STEP last finished with the same KEY.
done_with() { [ -f "$deps/stamps/$1" ] && [ "$(cat "$deps/stamps/$1")" = "$2" ]; }
finish() { printf '%s' "$2" >"$deps/stamps/$1"; }

# --- emscripten's configuration and library cache -------------------------------------
# Debian's configuration freezes the shipped, read-only cache. Ours is Debian's file with a
# cache of our own; it is a Python file, which is how it also gives the JavaScript optimiser
# (run by node at -O2 and above) Debian's node modules.
export EM_CONFIG=$deps/emscripten.config
# Debian's wrappers in /usr/bin run the first python3 on the PATH; a version manager's shim
# there would add a fifth of a second to every one of the thousands of calls below.
export EMSDK_PYTHON=/usr/bin/python3
{
  grep -vE '^[[:space:]]*(FROZEN_CACHE|CACHE)[[:space:]]*=' /usr/share/emscripten/.emscripten
  printf '\nCACHE = %s\nFROZEN_CACHE = False\n' "'$deps/cache'"
  printf "import os\nos.environ.setdefault('NODE_PATH', '/usr/share/nodejs')\n"
} >"$EM_CONFIG.new"
if cmp -s "$EM_CONFIG.new" "$EM_CONFIG"; then rm "$EM_CONFIG.new"; else mv "$EM_CONFIG.new" "$EM_CONFIG"; fi

if ! done_with cache "$emscripten_version"; then
  log "building emscripten's system libraries"
  embuilder build libcompiler_rt libc libdlmalloc >"$deps/build/embuilder.log" 2>&1
  # The C++ libraries in the variants the project links (WebAssembly's exceptions), and
  # the page's (GL, HTML5), built by linking the way the project does, so that parallel
  # links later find them ready instead of queueing on the cache lock. (embuilder's own
  # libc++ and libc++abi are the variants without exceptions, which nothing here links.)
  warm=$deps/build/warm
  mkdir -p "$warm"
  printf '#include <stdexcept>\nint main() { try { throw std::runtime_error("x"); } catch (...) {} }\n' >"$warm/warm.cpp"
  em++ -std=c++20 -O2 -fwasm-exceptions "$warm/warm.cpp" -o "$warm/warm.js" -sNODERAWFS=1 \
      -sEXIT_RUNTIME=1 2>/dev/null
  em++ -std=c++20 -O2 -fwasm-exceptions "$warm/warm.cpp" -o "$warm/warm.html" -lGL \
      -sMAX_WEBGL_VERSION=2 -sMINIFY_HTML=0 2>/dev/null
  finish cache "$emscripten_version"
fi

# --- Debian's source packages, through a source list of our own -----------------------
# The machine's lists name binary packages only; the same archives, as deb-src, go in a list
# under $deps/apt, with apt's state and downloads kept there too, so the system's own
# configuration is never changed.
apt_dir=$deps/apt
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
# As root apt would hand downloads to its own user, who cannot write our folder.
if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
apt_ready=
source_lists() {
  mkdir -p "$apt_dir"/{sources.list.d,lists/partial,cache/archives/partial}
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f").list"
  done
}
# fetch_source PACKAGE: unpacks Debian's source of PACKAGE into $deps/src (once) and sets
# source_dir to its folder.
fetch_source() {
  local pkg=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n1)
  if [ -z "$dir" ]; then
    if [ -z "$apt_ready" ]; then
      source_lists
      log "reading the source lists"
      apt-get "${apt_opts[@]}" -q update >/dev/null || log "some source lists failed to update"
      apt_ready=1
    fi
    log "fetching the source of $pkg"
    # Unpacked aside and moved in whole, so that an interrupted run leaves no half a folder.
    local work=$deps/src/.fetch-$pkg
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get "${apt_opts[@]}" -q source "$pkg" >/dev/null)
    dir=$(find "$work" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
    if [ -n "$dir" ]; then
      mv "$dir" "$deps/src/"
      dir=$deps/src/$(basename "$dir")
    fi
    rm -rf "$work"
  fi
  [ -n "$dir" ] || { echo "web-setup: no source folder for $pkg" >&2; exit 1; }
  source_dir=$dir
}

# build_cmake NAME SOURCE-DIR CMAKE-ARGS...: configures, builds and installs into $prefix.
build_cmake() {
  local name=$1 src=$2; shift 2
  # The libraries' code depends on emscripten, the sources, the options and the toolchain
  # file's compile flags (not on the rest of that file, which may change freely).
  local key
  key="$emscripten_version $(grep -E '^set\(CMAKE_(C|CXX)_FLAGS_INIT' \
      "$root/cmake/EmscriptenToolchain.cmake") $src $* ${extra_key:-}"
  done_with "$name" "$key" && return 0
  log "building $name"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/EmscriptenToolchain.cmake" -DSTRETCHER_WEB_DEPS="$deps" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >"$deps/build/$name.log" 2>&1 &&
    cmake --build "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { echo "web-setup: building $name failed; see $deps/build/$name.log" >&2; exit 1; }
  finish "$name" "$key"
}

# The project's own toolchain file builds the libraries too, so that they are compiled with
# the same flags (exceptions on in every C++ object) and the same emscripten configuration.
fetch_source bullet
build_cmake bullet "$source_dir" \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_CMAKE_FILES=OFF

fetch_source libsdl2
# SDL's configure links a program through emcc for each of its 159 checks, one after
# another (a minute and a half, more on two cores); for the versions they were found with,
# its answers come from cmake/web/SdlChecks.cmake instead.
sdl_checks=()
extra_key=
if [ "$(basename "$source_dir")" = "libsdl2-2.26.5+dfsg" ] && [ "$emscripten_version" = "3.1.6~dfsg-5" ]; then
  sdl_checks=(-C "$root/cmake/web/SdlChecks.cmake")
  extra_key=$(sha1sum <"$root/cmake/web/SdlChecks.cmake")
fi
build_cmake sdl2 "$source_dir" "${sdl_checks[@]}" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF
extra_key=

gtest_version=$(dpkg-query -W -f='${Version}' googletest)
build_cmake "googletest-$gtest_version" /usr/src/googletest \
  -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON

# --- header-only libraries --------------------------------------------------------------
# Their own CMake files find their headers relative to themselves, so a copy of both in the
# same layout is a package of its own.
header_packages=(libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev libtweeny-dev)
headers_key="with-pc $(dpkg-query -W -f='${Package}=${Version} ' "${header_packages[@]}")"
if ! done_with headers "$headers_key"; then
  log "staging the header-only libraries"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  for d in glm nlohmann stb CLI tweeny; do
    rm -rf "${prefix:?}/include/$d"
    cp -a "/usr/include/$d" "$prefix/include/$d"
  done
  mkdir -p "$prefix/share/pkgconfig"
  for d in glm nlohmann_json CLI11; do
    rm -rf "${prefix:?}/share/cmake/$d"
    cp -a "/usr/share/cmake/$d" "$prefix/share/cmake/$d"
    sed -e "s|^prefix=/usr\$|prefix=$prefix|" -e "s|-I/usr/include|-I$prefix/include|" \
        "/usr/share/pkgconfig/$d.pc" >"$prefix/share/pkgconfig/$d.pc"
  done
  finish headers "$headers_key"
fi

# stb's implementations: Debian compiles them for the host only (libstb), so the project's
# own list of them is compiled here into a libstb of the same name, with a stb.pc like
# Debian's, and code that links stb natively links it the same way for the web.
stb_source=$root/cmake/web/StbImplementations.c
stb_key="$headers_key $(sha1sum <"$stb_source")"
if ! done_with stb "$stb_key"; then
  log "compiling stb's implementations"
  mkdir -p "$deps/build/stb" "$prefix/lib/pkgconfig"
  emcc -O2 -c "$stb_source" -I"$prefix/include/stb" -o "$deps/build/stb/stb.o"
  rm -f "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libstb.a" "$deps/build/stb/stb.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/stb

Name: stb
Description: single-file image and font libraries, compiled for the web build
Version: 0.0
Libs: -L\${libdir} -lstb
Cflags: -I\${includedir}
PC
  finish stb "$stb_key"
fi

[ "${1:-}" = "--no-build" ] && exit 0

cmake --preset web >/dev/null
cmake --build --preset web
