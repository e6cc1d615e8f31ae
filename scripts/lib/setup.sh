# What every setup script shares; source it (`source scripts/lib/setup.sh`) from the checkout.
#
#   need_packages WHO PACKAGE...   installs the Debian packages that are missing, as root or
#                                  through sudo; where neither can, says what is missing and
#                                  how to install it, and exits 1
#   configure_build DIR ARGS...    `cmake -S . -B DIR ARGS...`, and once more from an empty
#                                  cache when that fails (a cache that a broken configure
#                                  left, or one made by another generator)
#
# How many jobs builds and tests run: CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL,
# which cmake --build and ctest read themselves; both default to the machine's cores.

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# missing_packages PACKAGE...: those of PACKAGE... that are not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

need_packages() {
  local who=$1; shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0

  # apt-get as root; debconf must not stop to ask, and sudo resets the environment, so the
  # front end is passed through env.
  local as_root=(env DEBIAN_FRONTEND=noninteractive) why=
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      why="sudo is not installed"
    elif ! sudo -n true 2>/dev/null && ! { : </dev/tty; } 2>/dev/null; then
      why="sudo needs a password and there is no terminal to ask for it"
    fi
    as_root=(sudo "${as_root[@]}")
  fi
  if [ -n "$why" ]; then
    echo "$who: these Debian packages are missing: ${missing[*]}" >&2
    echo "$who: $why; run it as root, or: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi

  local install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
  echo "$who: installing ${missing[*]}" >&2
  # Empty or stale package lists (a fresh machine, a container) fail the install: read them
  # and try once more.
  if ! "${as_root[@]}" "${install[@]}"; then
    echo "$who: reading the package lists again (apt-get update)" >&2
    "${as_root[@]}" apt-get update -q && "${as_root[@]}" "${install[@]}" || {
      echo "$who: could not install ${missing[*]}" >&2
      exit 1
    }
  fi
}

configure_build() {
  local dir=$1; shift
  local log
  log=$(mktemp)
  if cmake -S . -B "$dir" "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  fi
  # A cache keeps what a failed search found (a wrong folder, say) and refuses another
  # generator: start it again from nothing, and show the second attempt's complaint.
  echo "configure_build: configuring $dir failed; trying again from an empty cache" >&2
  tail -n 5 "$log" | sed 's/^/  /' >&2
  rm -f "$log"
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  cmake -S . -B "$dir" "$@" >/dev/null
}
