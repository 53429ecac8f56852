#!/usr/bin/env bash
# Real processes on loopback over a line bad both ways: a morvane-server, a
# morvane-lineproxy in front of it (150 ms, 50 ms of jitter, a fifth of the
# datagrams lost each way, ENet's acknowledgements and resends included) and
# two morvane-sim --online clients through it. Prints what each client and
# the proxy saw; passes when both clients finish and print the same checksum.
# The proxy must also refuse any address off loopback.
#   tools/lineproxy/check-bad-line.sh BUILD_DIR [DELAY:JITTER:LOSS] [FRAMES] [PROXY OPTIONS...]
# e.g. PROXY OPTIONS --outage 20:3 cut the line both ways for 3 s, 20 s in.
set -euo pipefail
build=$(cd "${1:?usage: check-bad-line.sh BUILD_DIR [DELAY:JITTER:LOSS] [FRAMES] [PROXY OPTIONS...]}" && pwd)
line=${2:-150:50:20}
frames=${3:-1800}
shift $(($# < 3 ? $# : 3))
proxy_options=("$@")
scripts=$(cd "$(dirname "$0")/../sim/scripts" && pwd)
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
proxy_pid=
client_pids=()
cleanup() {
    local pid
    for pid in "${client_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    [ -n "$proxy_pid" ] && kill -KILL "$proxy_pid" 2>/dev/null || true
    server_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

if "$build/morvane-lineproxy" --listen 0.0.0.0:0 --to 127.0.0.1:1 --impair 1:1:1 --seconds 1 2>/dev/null; then
    echo "the proxy listened off loopback"
    exit 1
fi

cd "$build/run"
start_server "$build" "$work/server.out" --report 0
"$build/morvane-lineproxy" --listen 127.0.0.1:0 --to "127.0.0.1:$server_port" --impair "$line" --seconds 200 \
    "${proxy_options[@]}" >"$work/proxy.out" 2>&1 &
proxy_pid=$!
proxy_port=
for _ in $(seq 50); do
    proxy_port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/proxy.out")
    [ -n "$proxy_port" ] && break
    sleep 0.1
done
[ -n "$proxy_port" ] || { echo "the proxy did not start:"; cat "$work/proxy.out"; exit 1; }

start=$(date +%s.%N)
for seat in 0 1; do
    who=(--bot medium)
    [ "$seat" -eq 1 ] && who=(--keys "$scripts/online-player.keys")
    create=()
    [ "$seat" -eq 0 ] && create=(--create 2)
    cp -r "$build/run" "$work/run.$seat"
    (
        status=0
        timeout 150 "$build/morvane-sim" --data "$work/run.$seat" --online "127.0.0.1:$proxy_port" --room BADLN \
            "${create[@]}" "${who[@]}" --frames "$frames" >"$work/client.$seat" 2>"$work/client.$seat.err" ||
            status=$?
        echo "$status" >"$work/client.$seat.status"
        date +%s.%N >"$work/client.$seat.end"
    ) &
    client_pids+=($!)
    [ "$seat" -eq 0 ] && sleep 0.3
done
for pid in "${client_pids[@]}"; do wait "$pid" || true; done
client_pids=()
kill -INT "$proxy_pid"
wait "$proxy_pid" || true
proxy_pid=

echo "line $line both ways ${proxy_options[*]}, $frames frames (a match of $((frames / 60)) s at full speed)"
failed=0
for seat in 0 1; do
    seconds=$(awk -v a="$start" -v b="$(cat "$work/client.$seat.end")" 'BEGIN { printf "%.1f", b - a }')
    echo "client $seat: exit $(cat "$work/client.$seat.status") after ${seconds} s: $(cat "$work/client.$seat")" \
        "$(cat "$work/client.$seat.err")"
    [ "$(cat "$work/client.$seat.status")" -eq 0 ] || failed=1
done
cat "$work/proxy.out"
[ $failed -eq 0 ] || { echo "a client did not finish"; exit 1; }
sums=$(sed -n 's/.*checksum \([0-9a-f]*\)$/\1/p' "$work"/client.[01] | sort -u | wc -l)
[ "$sums" -eq 1 ] || { echo "the clients disagree"; exit 1; }
echo "both clients finished and agree"
