#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang and runs each for a while:
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (default 20 seconds, every target)
# Each target keeps its corpus in build/fuzz/corpus/TARGET, started from the
# seed files its source names on its "// seeds:" line, so longer runs build
# on shorter ones. A fault stops the run; its input is left in
# build/fuzz/artifacts/ and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
    source=fuzz/targets/$target.cpp
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    for seed in $(sed -n 's|^// seeds: ||p' "$source"); do
        [ -f "$seed" ] && cp -n "$seed" "$corpus/"
    done
    read -r -a options <<<"$(sed -n 's|^// options: ||p' "$source")"
    log=build/fuzz/$target.log
    echo "== fuzz $target for ${seconds}s"
    status=0
    "build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$target"- "${options[@]}" >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$log"
        echo "fuzz $target found a fault (the input is in build/fuzz/artifacts/)"
        exit 1
    fi
done
