#!/usr/bin/env bash
# A real morvane-server on loopback, on a port of its own choosing: a few
# rooms of simulated players meet and play for a few seconds without a room
# breaking, and the server stops cleanly on SIGINT.
#   tools/loadtest/check-server.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-server.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'kill -INT $server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$build/run"
"$build/morvane-server" --listen 127.0.0.1:0 --report 0 --data . >"$work/server.out" 2>&1 &
server=$!
port=
for _ in $(seq 50); do
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start:"; cat "$work/server.out"; exit 1; }
result=$(timeout 60 "$build/morvane-loadtest" --server "127.0.0.1:$port" --rooms 5 --seconds 3 --data .)
echo "$result"
grep -q "rooms 5 started 5 whole 5" <<<"$result" || { echo "a room broke"; exit 1; }
kill -INT $server
wait $server
grep -q "stopped" "$work/server.out" || { echo "the server did not stop cleanly"; exit 1; }
