#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 60 s).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/install-deps.sh
command -v clang++ >/dev/null || { sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo; DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends clang; }
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DPELKO_FUZZ=ON -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF \
    >/dev/null
targets=(clipboard_fuzz conversation_stream_fuzz recording_fuzz)
cmake --build build/fuzz --target "${targets[@]}" -j "$(nproc)"
for target in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$target"
    "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=65536 "build/fuzz/corpus/$target"
done
