#!/usr/bin/env bash
# Renders view cases anew and makes them the references the snapshot test compares with:
#   scripts/bless-snapshots.sh --all              every case (references no case draws go)
#   scripts/bless-snapshots.sh NAME...            VIEW-CASE (each appearance) or VIEW-CASE-APPEARANCE
# The pictures come from the same pelko-snapshot --all the test runs (offscreen, fixed scale,
# fonts, time zone and locale, each view settled), optimised with optipng. Look at every
# changed reference (git status tests/snapshots/reference) before you commit it.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PELKO_TEST_PRESET:-ci}"
references=tests/snapshots/reference
jobs="${PELKO_BLESS_JOBS:-4}"

if [ $# -eq 0 ]; then
  echo "usage: $0 --all | VIEW-CASE[-APPEARANCE]..." >&2
  exit 2
fi
only=()
if [ "$1" = "--all" ]; then
  [ $# -eq 1 ] || { echo "--all takes no names" >&2; exit 2; }
else
  for name in "$@"; do only+=(--only "$name"); done
fi

command -v optipng >/dev/null || { echo "optipng is missing: bash scripts/install-deps.sh --tests" >&2; exit 1; }
cmake --build --preset "$preset" -j "$jobs" --target pelko-snapshot >/dev/null
tool="$(find "build/$preset" -name pelko-snapshot -type f -perm -u+x | head -n 1)"
[ -n "$tool" ] || { echo "pelko-snapshot was not built" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
started=$(date +%s)
if [ ${#only[@]} -gt 0 ]; then
  "$tool" --all "$out" "${only[@]}"
else
  # Shares side by side, as the test runs them; any failing share fails the whole.
  seq 1 "$jobs" | xargs -P "$jobs" -I{} "$tool" --all "$out" --shard "{}/$jobs"
fi
find "$out" -name '*.png' -print0 | xargs -0 -n 8 -P "$jobs" optipng -quiet -o2 -strip all

if [ ${#only[@]} -eq 0 ]; then
  rm -f "$references"/*.png
fi
mkdir -p "$references"
cp "$out"/*.png "$references"/
echo "Blessed $(find "$out" -name '*.png' | wc -l) references in $(( $(date +%s) - started )) s;" \
  "$(du -sh "$references" | cut -f1) in $references. Look at each changed one before committing:"
git status --short -- "$references"
