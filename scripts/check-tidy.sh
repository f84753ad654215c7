#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the C++ sources of the change under
# test: what differs from main (or from PELKO_TIDY_BASE), or on main itself its last commit.
# `--all` checks every source instead; clang-tidy parses Qt's headers anew for each file
# (several seconds a file), which is too slow for every test run. Reads the compile commands
# of the configured build (build/<preset>); a changed header is checked through its .cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build/${PELKO_TEST_PRESET:-ci}"
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
shim="$PWD/scripts/clang-tidy/source_location.h"

if [ "${1:-}" = "--all" ]; then
    mapfile -t changed < <(git ls-files -- '*.cpp')
else
    base="${PELKO_TIDY_BASE:-$(git merge-base HEAD main 2>/dev/null || true)}"
    if [ -z "$base" ] || [ "$(git rev-parse "$base")" = "$(git rev-parse HEAD)" ]; then
        base=$(git rev-parse --verify -q HEAD~1 || git rev-parse HEAD)
    fi
    mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h';
        git ls-files -o --exclude-standard -- '*.cpp' '*.h'; } | sed 's/\.h$/.cpp/' | sort -u)
fi

# Only files the build compiles (the fuzz targets have a build of their own).
mapfile -t files < <(python3 - "$build/compile_commands.json" "${changed[@]}" <<'PY'
import json, os, sys
compiled = {os.path.realpath(entry["file"]) for entry in json.load(open(sys.argv[1]))}
for name in sys.argv[2:]:
    if os.path.realpath(name) in compiled:
        print(name)
PY
)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-tidy: no changed C++ source to check"
    exit 0
fi
echo "check-tidy: ${#files[@]} files"
# Only the findings: clang-tidy counts the warnings of Qt's headers it does not show.
status=0
printf '%s\n' "${files[@]}" | xargs -P "${PELKO_TIDY_JOBS:-$(nproc)}" -n 4 "$tidy" -p "$build" --quiet \
    "--extra-arg=-include$shim" 2>&1 | { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; } \
    || status=$?
if [ "$status" -ne 0 ]; then
    echo "check-tidy: clang-tidy found the above (.clang-tidy has the checks)" >&2
fi
exit "$status"
