#!/usr/bin/env bash
# 64 peers finish the handshake with a real morvane-server on loopback, then
# send unfinished fragments, reliable messages parked behind a gap, oversized
# messages and datagrams: the server's peak memory must stay within
#   base + 64 x 14 KB per client + 2.5 MB for one ENet service call
# (README, "Admission and memory"), and it must still stop cleanly.
#   tools/hostile/check-memory.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-memory.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
peers=64
per_client_kb=14
service_call_kb=2560
peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status"; }
cd "$build/run"
# The room server's own per-address limit would turn half of them away.
start_server "$build" "$work/server.out" --report 0 --per-address "$peers"
base=$(peak_kb)
result=$(timeout 60 "$build/morvane-hostile" --server "127.0.0.1:$server_port" --peers "$peers" --seconds 3) || true
echo "$result"
grep -q "connected $peers " <<<"$result" || { echo "not every peer finished its handshake"; exit 1; }
peak=$(peak_kb)
bound=$((base + peers * per_client_kb + service_call_kb))
echo "server peak: base ${base} kB, after ${peak} kB, bound ${bound} kB"
[ "$peak" -le "$bound" ] || { echo "the server kept more than its bound"; exit 1; }
stop_server && grep -q "stopped" "$work/server.out" || { echo "the server did not stop cleanly"; exit 1; }
