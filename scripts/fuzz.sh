#!/usr/bin/env bash
# Fuzzes what the game reads from outside with libFuzzer: the content pipeline (load,
# build, check, the first frame, the level build and the level dump; fuzz_content), the
# preference file (fuzz_prefs) or the replay reader (fuzz_replay). Builds tests/fuzz with
# clang, ASan and UBSan into build-fuzz/, seeds the target's corpus and runs it for SECONDS
# of wall time.
#   scripts/fuzz.sh                  # the content, about a minute
#   scripts/fuzz.sh 3600             # an hour; the corpus in build-fuzz/corpus/content grows across runs
#   scripts/fuzz.sh 600 -fork=8      # more flags go to libFuzzer
#   scripts/fuzz.sh prefs 60         # another target first: content, prefs or replay
# -print_coverage=1 lists, at the end, the edges each function reached
# (COVERED_FUNC: ... LevelController::Build). A finding is written to
# build-fuzz/artifacts/; replay it with
#   build-fuzz/tests/fuzz/fuzz_content build-fuzz/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
target=content
case ${1:-} in
  content|prefs|replay) target=$1; shift ;;
esac
seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [content|prefs|replay] [SECONDS] [libFuzzer arguments...] (\"$seconds\" is neither)" >&2
  exit 2
fi

scripts/setup.sh --no-build
need_packages scripts/fuzz.sh clang

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CXX=clang++ configure_build build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTRETCHER_BUILD_FUZZ=ON -DSTRETCHER_BUILD_TESTS=OFF -DSTRETCHER_BUILD_BENCH=OFF \
  -DSTRETCHER_BUILD_APP=OFF
cmake --build build-fuzz --target "fuzz_$target"

corpus=build-fuzz/corpus/$target
mkdir -p "$corpus" build-fuzz/artifacts
max_len=262144
case $target in
  content)
    # The seeds: the whole default content as one input (the files joined, a NUL byte
    # between each two: one after the last would make an empty file of its own, which no
    # content loads), with the layout's spaces left out so that it fits the inputs' limit
    # with room to grow; and each file alone, as written.
    python3 - "$corpus/default-content" content/*.json <<'PY'
import json, sys
out, files = sys.argv[1], sorted(sys.argv[2:])
texts = [json.dumps(json.load(open(f)), separators=(',', ':'), ensure_ascii=False) for f in files]
with open(out, 'w') as f:
    f.write('\0'.join(texts))
PY
    for file in content/*.json; do
      cp "$file" "$corpus/default-$(basename "$file")"
    done
    max_len=524288
    ;;
  prefs)
    printf '{"levelIndex": 3}\n' >"$corpus/seed-level"
    printf '{"levelIndex": 3, "levelIndex": 4, "other": -2147483648}\n' >"$corpus/seed-twice"
    printf '{}' >"$corpus/seed-empty"
    max_len=4096
    ;;
  replay)
    cp tests/game/replay/fixtures/*.replay "$corpus/"
    ;;
esac
# Every seed must fit, or libFuzzer cuts it short (and the whole content never loads).
largest=$(find "$corpus" -maxdepth 1 -type f -printf '%s\n' | sort -n | tail -n 1)
[ "${largest:-0}" -le "$max_len" ] || { echo "fuzz.sh: a seed of $largest bytes is over -max_len=$max_len" >&2; exit 1; }

# A case slower than the timeout, or bigger than the memory limit, is a finding too: the
# budgets must stop every input long before.
"build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len="$max_len" -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$@" "$corpus"
