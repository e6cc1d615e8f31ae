#!/usr/bin/env bash
# Builds the web version and serves it: on 127.0.0.1 for a browser on this machine, or with
# --lan on every interface, for a phone on the same network.
#
# Usage: scripts/web.sh [--lan] [--port N] [--no-build]
#
# Over plain http a phone plays the game but keeps no offline copy: browsers allow the
# service worker that keeps one only on https, or on the machine's own address.
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8080
build=1
while [ $# -gt 0 ]; do
  case $1 in
    --lan) host=0.0.0.0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --no-build) build=0 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  scripts/web-setup.sh --no-build
  cmake --preset web >/dev/null
  cmake --build --preset web --target stretcher-run-web-page
fi
page=build/wasm/web
[ -f "$page/index.html" ] || { echo "web.sh: no page in $page: run scripts/web.sh without --no-build" >&2; exit 1; }

if [ "$host" = 127.0.0.1 ]; then
  echo "web.sh: open the address below in a browser on this machine; Ctrl+C stops the server"
else
  echo "web.sh: serving on every interface: open one of the addresses below on a phone on the"
  echo "same network (over plain http the game plays, but only https keeps an offline copy);"
  echo "Ctrl+C stops the server"
fi
exec python3 scripts/web-serve.py "$page" --host "$host" --port "$port"
