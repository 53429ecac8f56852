#!/usr/bin/env bash
# Real processes on loopback: a morvane-server and two, then four, morvane-sim
# --online clients (key scripts and computers) over impaired lines finish a
# match and all print the same checksum of its last confirmed frame, as does
# a spectator that came in a few seconds late; the replays the players and
# the spectator kept all verify. Each
# client plays from a run folder of its own, where it keeps the match as
# Data/versus.rpl; every kept replay must verify offline.
#   tools/sim/check-online.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-online.sh BUILD_DIR}" && pwd)
scripts=$(cd "$(dirname "$0")/scripts" && pwd)
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
cd "$build/run"
start_server "$build" "$work/server.out" --report 0

# match ROOM SEATS FRAMES: one client per seat, the first opening the room.
match() {
    local room=$1 seats=$2 frames=$3 pids=()
    for seat in $(seq 0 $((seats - 1))); do
        local who=(--bot medium)
        [ $((seat % 2)) -eq 1 ] && who=(--keys "$scripts/online-player.keys")
        local create=()
        [ "$seat" -eq 0 ] && create=(--create "$seats")
        cp -r "$build/run" "$work/run.$room.$seat"
        timeout 120 "$build/morvane-sim" --data "$work/run.$room.$seat" --online "127.0.0.1:$server_port" --room "$room" \
            "${create[@]}" "${who[@]}" --frames "$frames" --impair 40:10:5 >"$work/$room.$seat" 2>"$work/$room.$seat.err" &
        pids+=($!)
        [ "$seat" -eq 0 ] && sleep 0.3
    done
    # A spectator comes in a few seconds after the start and must see the
    # same match.
    sleep 3
    cp -r "$build/run" "$work/run.$room.watch"
    timeout 120 "$build/morvane-sim" --data "$work/run.$room.watch" --online "127.0.0.1:$server_port" \
        --watch "$room" --frames "$frames" \
        >"$work/$room.watch" 2>"$work/$room.watch.err" &
    pids+=($!)
    local failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    cat "$work/$room".[0-9]; grep -h "bytes per second" "$work/$room".*.err || true
    if [ $failed -ne 0 ]; then cat "$work/$room".*.err; echo "$room: a client failed"; return 1; fi
    local sums
    sums=$(sed -n 's/.*checksum \([0-9a-f]*\)$/\1/p' "$work/$room".[0-9] "$work/$room.watch" | sort -u | wc -l)
    [ "$sums" -eq 1 ] || { cat "$work/$room.watch"; echo "$room: the clients and the spectator disagree"; return 1; }
    echo "$room: $seats clients agree"
    for seat in $(seq 0 $((seats - 1))) watch; do
        local folder="$work/run.$room.$seat"
        "$build/morvane-sim" --data "$folder" --replay "$folder/Data/versus.rpl" --verify ||
            { echo "$room: the replay client $seat kept does not verify"; return 1; }
    done
}
match DUELS 2 900
match QUADS 4 900
