#!/usr/bin/env bash
# Installs what is missing, builds the game, its meeting server and its
# headless runner, and starts the game from its run folder. Arguments go to
# the game (for example --server 127.0.0.1:7788).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target morvane morvane-server morvane-sim -j"$(nproc)"
cd build/release/run
exec ../morvane "$@"
