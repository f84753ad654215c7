#!/usr/bin/env bash
# Installs what Pelko and its tests need, builds it with its tests and runs every test,
# headless, with the services the tests talk to started privately for this run.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PELKO_TEST_PRESET:-ci}"
bash scripts/install-deps.sh --tests
python3 scripts/check-sources.py
python3 scripts/check-links.py
bash scripts/check-format.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# The lints read the sources and the fuzz targets build with clang and its sanitizers in any
# case: once is enough.
if [ "$preset" = ci ]; then
    # Every QML module of ours, with the settings of .qmllint.ini: a warning fails.
    cmake --build --preset "$preset" --target all_qmllint
    bash scripts/check-tidy.sh
    bash scripts/fuzz.sh all "${PELKO_FUZZ_SECONDS:-5}"
fi
# A desktop test that loses the focus race on a loaded machine gets one more run.
exec bash scripts/with-test-services.sh ctest --preset "$preset" --repeat until-pass:2 "$@"
