#!/usr/bin/env bash
# Fuzzes with libFuzzer: the content pipeline (load, build, check, first frame, level dump),
# or with `replay` first the replay reader. Builds tests/fuzz with clang, ASan and UBSan into
# build-fuzz/, seeds a corpus (the default content, all files joined and each alone; or the
# committed replays) and runs for SECONDS of wall time.
#   scripts/fuzz.sh            # the content, about a minute
#   scripts/fuzz.sh 3600       # an hour; the corpus in build-fuzz/corpus grows across runs
#   scripts/fuzz.sh 600 -jobs=8 -workers=8   # more flags go to libFuzzer
#   scripts/fuzz.sh replay 60  # the replay reader (its corpus is build-fuzz/corpus-replay)
# A finding is written to build-fuzz/artifacts/; replay it with
#   build-fuzz/tests/fuzz/fuzz_content build-fuzz/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
target=content
if [ "${1:-}" = replay ]; then
  target=replay
  shift
fi
seconds="${1:-60}"
[ $# -gt 0 ] && shift

scripts/setup.sh --no-build
if ! command -v clang++ >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends clang
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTRETCHER_BUILD_FUZZ=ON -DSTRETCHER_BUILD_TESTS=OFF -DSTRETCHER_BUILD_BENCH=OFF \
  -DSTRETCHER_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"

if [ "$target" = replay ]; then
  corpus=build-fuzz/corpus-replay
  mkdir -p "$corpus" build-fuzz/artifacts
  cp tests/game/replay/fixtures/*.replay "$corpus/"
  exec build-fuzz/tests/fuzz/fuzz_replay -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=262144 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$@" "$corpus"
fi

corpus=build-fuzz/corpus
mkdir -p "$corpus" build-fuzz/artifacts
# The seeds: the whole default content as one input (files separated by NUL bytes), and
# each file alone.
: > "$corpus/default-content"
for file in content/*.json; do
  cat "$file" >> "$corpus/default-content"
  printf '\0' >> "$corpus/default-content"
  cp "$file" "$corpus/default-$(basename "$file")"
done

# A case slower than the timeout, or bigger than the memory limit, is a finding too: the
# content's budgets must stop every input long before.
build-fuzz/tests/fuzz/fuzz_content -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=262144 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$@" "$corpus"
