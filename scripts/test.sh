#!/usr/bin/env bash
# Installs what is missing, then builds with warnings as errors and runs every
# test twice: in an optimised build and under AddressSanitizer with
# UndefinedBehaviorSanitizer, checks that the sources compile for arm64,
# builds, installs and plays the Debian package (as root), then runs each
# fuzzer briefly. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
jobs="$(nproc)"

# Both builds compile every source; ccache, keyed on paths relative to this
# clone, lets a later clone on the same machine reuse what did not change.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

run_suite() {
    local dir=$1
    shift
    echo "== $dir"
    cmake -S . -B "$dir" -DMORVANE_WERROR=ON "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build/release -DCMAKE_BUILD_TYPE=Release
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON

echo "== arm64"
bash scripts/check-arm64.sh

# The package installs into the system, so only where the script may do so.
if [ "$(id -u)" -eq 0 ]; then
    echo "== package"
    bash scripts/test-package.sh
else
    echo "== package: skipped (installing a package needs root)"
fi

# About twenty seconds of each fuzzer where clang is installed; scripts/fuzz.sh
# with a longer time runs them for real.
if command -v clang++ >/dev/null; then
    echo "== fuzz"
    bash scripts/fuzz.sh 20
fi

# The web build played in chromium, where Debian's archive offers emscripten
# and chromium (about 6 minutes cold on two cores, SDL's web build then kept
# in build/web-deps; MORVANE_SKIP_WEB=1 leaves it out).
echo "== web"
if [ -n "${MORVANE_SKIP_WEB:-}" ]; then
    echo "web: skipped: MORVANE_SKIP_WEB is set"
elif ! command -v apt-cache >/dev/null; then
    echo "web: skipped: no apt to install emscripten and chromium from"
elif ! apt-cache show emscripten chromium >/dev/null 2>&1; then
    echo "web: skipped: the apt sources offer no emscripten or chromium package"
else
    bash scripts/web.sh --test
fi
