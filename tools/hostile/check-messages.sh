#!/usr/bin/env bash
# One connection floods a real morvane-server on loopback with 60,000 messages
# a second while two rooms of honest players play: the flooder must be let go
# within a second, and every honest room must stay whole. Each round has a
# server of its own, since the flood leaves loopback's address held off.
#   tools/hostile/check-messages.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?usage: check-messages.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-3}
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
cd "$build/run"
for round in $(seq "$rounds"); do
    start_server "$build" "$work/server.out" --report 1
    timeout 60 "$build/morvane-loadtest" --server "127.0.0.1:$server_port" --rooms 2 --seconds 6 --data . \
        >"$work/load.out" 2>&1 &
    load=$!
    # The honest rooms meet before the flood: once it comes, loopback's
    # address is held off and could not connect again.
    for _ in $(seq 100); do
        grep -q " started 2 " "$work/server.out" && break
        sleep 0.1
    done
    flood=$(timeout 30 "$build/morvane-hostile" --server "127.0.0.1:$server_port" --messages 60000 --seconds 3 \
        --data .) || { echo "round $round: $flood"; echo "the flooder was not let go within a second"; exit 1; }
    wait "$load" || true
    echo "round $round: $flood"
    cat "$work/load.out"
    grep -q "rooms 2 started 2 whole 2" "$work/load.out" || { echo "round $round: an honest room lost a seat"; exit 1; }
    stop_server || { echo "the server did not stop cleanly"; exit 1; }
done
