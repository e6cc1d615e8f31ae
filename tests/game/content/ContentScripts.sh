#!/usr/bin/env bash
# The content files that scripts write are what the scripts write today: an edit made to
# such a file by hand, and not to its script, would be lost at the script's next run.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
status=0
for script in "$source_dir"/scripts/content/*.py; do
  python3 "$script" "$work"
done
for written in "$work"/*.json; do
  name=$(basename "$written")
  if ! cmp -s "$written" "$source_dir/content/$name"; then
    echo "content/$name is not what scripts/content writes (edit the script and run it):" >&2
    diff -u "$source_dir/content/$name" "$written" | head -20 >&2
    status=1
  fi
done
exit $status
