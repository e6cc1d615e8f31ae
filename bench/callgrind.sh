#!/usr/bin/env bash
# Instructions a frame of the physics and game benchmarks, counted by callgrind (valgrind),
# which gives the same count run after run on any machine where wall times wander.
#   bench/callgrind.sh [--build DIR] [BENCH [ARGS...]]
# With no BENCH it runs the stack scenarios, the casualty crowds, the ragdoll crowds (50),
# the physics step scenes and the game's frame mid-run. BENCH is a path or a name
# (bench_stack). Each measured block of frames is counted alone (the benchmark starts the
# count and dumps it; everything before, loading and settling, runs uncounted); a
# benchmark that cannot load its content ends the script with its status.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "${1:-}" = "--build" ]; then build=$2; shift 2; fi
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }

run() {
  local bench=$1; shift
  [ -x "$bench" ] || bench=$build/bench/${bench#bench_}/$bench
  [ -x "$bench" ] || { echo "callgrind.sh: $bench is not built" >&2; exit 2; }
  local work status=0
  work=$(mktemp -d)
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" "$bench" "$@" \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  # 1: a figure missed its goal, which says nothing about the counts.
  if [ "$status" -gt 1 ]; then
    grep -v '^==' "$work/stderr" >&2 || true
    rm -rf "$work"
    exit "$status"
  fi
  echo "# $(basename "$bench") $*"
  for dump in $(ls "$work"/out.* 2>/dev/null | sort -t. -k2 -n); do
    awk -F': ' '
      /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
      /^(summary|totals): / { total = $2 }
      END {
        if (label == "") exit
        n = split(label, part, "|")
        frames = part[n]
        name = substr(label, 1, length(label) - length(frames) - 1)
        printf "%-40s %9.2f M instructions a frame (%d frames)\n", name, total / frames / 1e6, frames
      }' "$dump"
  done
  rm -rf "$work"
}

if [ $# -gt 0 ]; then
  run "$@"
else
  run bench_stack
  run bench_casualties
  run bench_ragdoll 50
  run bench_physics
  run bench_game frame
fi
