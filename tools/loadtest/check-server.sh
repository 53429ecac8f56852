#!/usr/bin/env bash
# A real morvane-server on loopback, on a port of its own choosing: a few
# rooms of simulated players meet and play for a few seconds without a room
# breaking, and the server stops cleanly on SIGINT.
#   tools/loadtest/check-server.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-server.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
cd "$build/run"
start_server "$build" "$work/server.out" --report 0
result=$(timeout 60 "$build/morvane-loadtest" --server "127.0.0.1:$server_port" --rooms 5 --seconds 3 --data .)
echo "$result"
grep -q "rooms 5 started 5 whole 5" <<<"$result" || { echo "a room broke"; exit 1; }
stop_server && grep -q "stopped" "$work/server.out" || { echo "the server did not stop cleanly"; exit 1; }
