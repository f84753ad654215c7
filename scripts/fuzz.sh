#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs one of them, or all of them
# side by side, for a while:
#   bash scripts/fuzz.sh [TARGET|all] [SECONDS]     (default: all, 60 s each)
# Each target's corpus grows in build/fuzz/corpus/TARGET, starting from fuzz/seeds/TARGET
# where there is one; an input that fails is kept in build/fuzz/artifacts and ends the run
# with a failure. The test command runs all of them for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-all}"
seconds="${2:-60}"
bash scripts/install-deps.sh --tests
# Line tables are all a crash's backtrace needs, at a third less compile time than full debug info.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DPELKO_FUZZ=ON -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF >/dev/null
read -r -a targets < <(tr ';' ' ' < build/fuzz/fuzzers.txt)
if [ "$target" != all ]; then
    [[ " ${targets[*]} " == *" $target "* ]] || { echo "unknown fuzz target: $target (${targets[*]})" >&2; exit 2; }
    targets=("$target")
fi
cmake --build build/fuzz --target "${targets[@]}" -j "$(nproc)"
mkdir -p build/fuzz/artifacts build/fuzz/logs

run() {
    local name="$1" corpus="build/fuzz/corpus/$1" seeds=()
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    if "build/fuzz/fuzz/$name" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$name-" "$corpus" "${seeds[@]}" >"build/fuzz/logs/$name.log" 2>&1; then
        echo "$name: $(grep -o 'number_of_executed_units: [0-9]*' "build/fuzz/logs/$name.log" | grep -o '[0-9]*$') runs in ${seconds} s"
    else
        echo "$name: FAILED, see build/fuzz/logs/$name.log and build/fuzz/artifacts/" >&2
        tail -n 40 "build/fuzz/logs/$name.log" >&2
        return 1
    fi
}
export -f run
export seconds
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run {}'
