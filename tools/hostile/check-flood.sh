#!/usr/bin/env bash
# A flood of CONNECTs that never finish against a real morvane-server on
# loopback, while an honest pair connects, opens a room and joins it: the
# pair must meet, and the server must send the flood no more bytes than it
# got. The server admits 1000 clients here, so that the 2000 CONNECTs would
# have filled it had each one held a slot.
#   tools/hostile/check-flood.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-flood.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
cd "$build/run"
start_server "$build" "$work/server.out" --report 0 --max-clients 1000
result=$(timeout 60 "$build/morvane-hostile" --server "127.0.0.1:$server_port" --flood 2000 --seconds 5 --data .) || true
echo "$result"
grep -q "pair: met yes" <<<"$result" || { echo "the honest pair did not meet"; exit 1; }
read -r sent replied < <(sed -n 's/^flood: connects [0-9]* bytes \([0-9]*\) replies [0-9]* reply_bytes \([0-9]*\).*/\1 \2/p' <<<"$result")
[ -n "$sent" ] && [ "$replied" -le "$sent" ] || { echo "the server sent the flood more than it got"; exit 1; }
stop_server && grep -q "stopped" "$work/server.out" || { echo "the server did not stop cleanly"; exit 1; }
