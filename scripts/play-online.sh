#!/usr/bin/env bash
# Online versus on this machine: starts a meeting server on 127.0.0.1, and
# either a computer that opens a room for two and waits in it, with the game
# to join it (the default), or two game windows that meet there (--two).
# Everything it started ends with the game.
#   bash scripts/play-online.sh [--strength easy|steady|medium|sharp|hard] [--two]
# For the test suite, without a window: the player is a morvane-sim seat
# playing a key script, and nothing is built.
#   bash scripts/play-online.sh --headless BUILD_DIR KEYS FRAMES
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
room=PLAYS
strength=medium
two=0
headless=()
while [ $# -gt 0 ]; do
    case $1 in
        --strength) strength=${2:?--strength needs a value}; shift 2 ;;
        --two) two=1; shift ;;
        --headless) headless=("${2:?}" "${3:?}" "${4:?}"); shift 4 ;;
        *) echo "usage: play-online.sh [--strength STRENGTH] [--two] | --headless BUILD_DIR KEYS FRAMES" >&2; exit 2 ;;
    esac
done

if [ ${#headless[@]} -eq 0 ]; then
    cd "$root"
    bash scripts/install-deps.sh
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target morvane morvane-server morvane-sim -j"$(nproc)"
    build=$root/build/release
else
    build=$(cd "${headless[0]}" && pwd)
fi

source "$root/tools/common/server-on-loopback.sh"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    server_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
start_server "$build" "$work/server.out"
server=127.0.0.1:$server_port
echo "play-online: a server listens on $server"

# Each seat plays from a run folder of its own, where it keeps its replay.
seat_folder() {
    cp -r "$build/run" "$work/run.$1"
    echo "$work/run.$1"
}

if [ ${#headless[@]} -ne 0 ]; then
    frames=${headless[2]}
    "$build/morvane-sim" --data "$(seat_folder computer)" --online "$server" --room "$room" --create 2 \
        --bot "$strength" --frames "$frames" >"$work/computer.out" 2>"$work/computer.err" &
    computer=$!
    pids+=("$computer")
    sleep 0.3
    status=0
    "$build/morvane-sim" --data "$(seat_folder player)" --online "$server" --room "$room" \
        --keys "${headless[1]}" --frames "$frames" >"$work/player.out" 2>"$work/player.err" || status=$?
    wait "$computer" || status=$?
    pids=()
    cat "$work/computer.out" "$work/player.out"
    [ $status -eq 0 ] || { cat "$work/computer.err" "$work/player.err"; echo "play-online: a seat failed"; exit 1; }
    sums=$(sed -n 's/.*checksum \([0-9a-f]*\)$/\1/p' "$work/computer.out" "$work/player.out" | sort -u | wc -l)
    [ "$sums" -eq 1 ] || { echo "play-online: the two seats disagree"; exit 1; }
    "$build/morvane-sim" --data "$work/run.player" --replay "$work/run.player/Data/versus.rpl" --verify
    exit 0
fi

if [ $two -eq 1 ]; then
    echo "play-online: in one window choose VERSUS, press X (ONLINE), HOST A ROOM; in the other JOIN A ROOM with its code"
    (cd "$build/run" && "$build/morvane" --server "$server") &
    pids+=($!)
    (cd "$build/run" && "$build/morvane" --server "$server")
    exit 0
fi

# Two hours of play at most, and ten minutes to come to the room.
"$build/morvane-sim" --data "$(seat_folder computer)" --online "$server" --room "$room" --create 2 \
    --bot "$strength" --frames 432000 --wait 600 >"$work/computer.out" 2>"$work/computer.err" &
pids+=($!)
echo "play-online: a computer ($strength) waits in room $room: choose VERSUS, press X (ONLINE), JOIN A ROOM, type $room"
cd "$build/run"
"$build/morvane" --server "$server"
