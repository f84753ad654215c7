#!/usr/bin/env bash
# Installs what Pelko and its tests need, builds it with its tests and runs every test,
# headless, with the services the tests talk to started privately for this run (each desktop
# test gets services of its own: scripts/run-test.sh). The closing note names every test that
# passed only on its retry.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PELKO_TEST_PRESET:-ci}"
build="build/$preset"
# Each step's time, printed at the end (the tail is what a CI log keeps).
timings=""
started=$SECONDS
step() { timings+="$(printf '%5d s  %s' $((SECONDS - started)) "$1")"$'\n'; started=$SECONDS; }
trap 'printf "test (%s): time per step\n%s" "$preset" "$timings"' EXIT
# What the build needs first; the programs only the tests run install beside the build.
bash scripts/install-deps.sh --test-build
mkdir -p build
bash scripts/install-deps.sh --tests >"build/install-deps.log" 2>&1 &
installing=$!
python3 scripts/check-sources.py
python3 scripts/check-links.py
bash scripts/check-format.sh
step "build dependencies and lints"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
step "build"
if ! wait "$installing"; then
    cat build/install-deps.log
    echo "test: installing the programs the tests run failed (above)" >&2
    exit 1
fi
step "the tests' programs installed (beside the build)"
if [ "$preset" = ci ]; then
    # Every QML module of ours, with the settings of .qmllint.ini: a warning fails. Before the
    # tests: the package test builds in the same folder.
    cmake --build --preset "$preset" --target all_qmllint
    step "qmllint"
fi
# The lints read the sources and the fuzz targets build with clang and its sanitizers in any
# case: once is enough. clang-tidy (with the ci preset's compile commands) and the fuzz targets
# (a build of their own) run beside the tests, which spend much of their time waiting on
# windows and sockets; their output follows the tests'. PELKO_TEST_FUZZ_IN names the preset
# whose run builds and runs the fuzz targets (.ci/run: its last).
tidy=0
fuzz=0
[ "$preset" = ci ] && tidy=1
[ "$preset" = "${PELKO_TEST_FUZZ_IN:-ci}" ] && fuzz=1
checking=""
if [ $tidy = 1 ] || [ $fuzz = 1 ]; then
    checks_log="$build/checks.log"
    { { [ $tidy = 0 ] || nice bash scripts/check-tidy.sh; } &&
        { [ $fuzz = 0 ] || nice bash scripts/fuzz.sh all "${PELKO_FUZZ_SECONDS:-5}"; }; } >"$checks_log" 2>&1 &
    checking=$!
fi
# Another preset's build (PELKO_TEST_ALSO_BUILD, .ci/run's next pass) beside the tests, below them.
also=""
if [ -n "${PELKO_TEST_ALSO_BUILD:-}" ]; then
    also_log="$build/also-build.log"
    { nice cmake --preset "$PELKO_TEST_ALSO_BUILD" && nice cmake --build --preset "$PELKO_TEST_ALSO_BUILD" \
        -j "$(nproc)"; } >"$also_log" 2>&1 &
    also=$!
fi
# A desktop test that loses a race on a loaded machine gets one more run, and is named below.
status=0
bash scripts/with-test-services.sh ctest --preset "$preset" --repeat until-pass:2 "$@" || status=$?
step "tests"
python3 scripts/list-retried-tests.py "$build"
if [ -n "$checking" ]; then
    checks_status=0
    wait "$checking" || checks_status=$?
    step "clang-tidy and the fuzz targets, after the tests"
    cat "$checks_log"
    if [ "$checks_status" -ne 0 ]; then
        echo "test: clang-tidy or the fuzz targets failed (above)" >&2
        status=$checks_status
    fi
fi
if [ -n "$also" ]; then
    also_status=0
    wait "$also" || also_status=$?
    step "the $PELKO_TEST_ALSO_BUILD build, after the tests"
    if [ "$also_status" -ne 0 ]; then
        tail -n 60 "$also_log"
        echo "test: the $PELKO_TEST_ALSO_BUILD build failed (above)" >&2
        status=1
    fi
fi
exit "$status"
