#!/usr/bin/env bash
# Starts a morvane-server on loopback, fills it with morvane-loadtest, and
# samples the server's CPU share and memory while it relays:
#   tools/loadtest/run-load.sh BUILD_DIR [ROOMS] [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: run-load.sh BUILD_DIR [ROOMS] [SECONDS]}" && pwd)
rooms=${2:-250}
seconds=${3:-300}
port=$((20000 + RANDOM % 20000))
cd "$build/run"
"$build/morvane-server" --listen "127.0.0.1:$port" --report 0 --max-rooms $((rooms + 10)) \
    --max-clients $((rooms * 4 + 40)) --per-address $((rooms * 4 + 40)) --data . &
server=$!
trap 'kill -INT $server 2>/dev/null || true' EXIT
sleep 0.5
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$server/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$server/status"; }
idle_rss=$(rss)
# Fifty rooms per load process, so that no one process has to service more
# players in a frame than it can.
pids=()
for ((left = rooms; left > 0; left -= 50)); do
    "$build/morvane-loadtest" --server "127.0.0.1:$port" --rooms $((left < 50 ? left : 50)) \
        --seconds "$seconds" --data . &
    pids+=($!)
done
# Measure over the middle of the run, once the rooms have met.
sleep $((seconds / 5 + 5))
cpu_start=$(cpu); t_start=$(date +%s.%N)
sleep $((seconds / 2))
cpu_end=$(cpu); t_end=$(date +%s.%N); busy_rss=$(rss)
for pid in "${pids[@]}"; do wait "$pid"; done
awk -v c0="$cpu_start" -v c1="$cpu_end" -v t0="$t_start" -v t1="$t_end" -v hz="$ticks" \
    -v idle="$idle_rss" -v busy="$busy_rss" -v rooms="$rooms" 'BEGIN {
    printf "server: cpu %.1f%% of one core, rss %d KiB idle, %d KiB busy, %.1f KiB per room\n",
        100 * (c1 - c0) / hz / (t1 - t0), idle, busy, (busy - idle) / rooms }'
