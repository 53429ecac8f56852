#!/usr/bin/env bash
# Real processes killed mid-match on loopback. Each round starts a
# morvane-server and two or three computer seats of morvane-sim --online in
# one room over impaired lines, and kills one seat with SIGKILL at a random
# moment of the match. The others must play to the end, exit 0 and print the
# same frames and checksum, keep a replay that verifies offline, and the
# server must let the room go once they leave and stop cleanly. The seed
# repeats each round's choices (seats, victim, moment), not its timing.
#   tools/sim/check-kills.sh BUILD_DIR [KILLS] [SEED]
set -euo pipefail
build=$(cd "${1:?usage: check-kills.sh BUILD_DIR [KILLS] [SEED]}" && pwd)
kills=${2:-3}
seed=${3:-$(date +%s)}
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
pids=()
# Clients still running when the check ends are its own: stopped by their ids.
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; server_cleanup; rm -rf "$work"' EXIT

readonly frames=480         # a match of eight seconds
readonly client_limit=90    # seconds a seat may take: meeting, match, waiting for the others
readonly start_limit=100    # tenths of a second for the room to fill and its match to start
readonly freed_limit=100    # tenths of a second for the server to report the room gone
# Round n plays from seed + n - 1, so that one round repeats on its own.
echo "check-kills: seed $seed, $kills kills"

# The server's latest figures line, as "rooms R clients C started S".
figures() {
    sed -n 's/^rooms \([0-9]*\) clients \([0-9]*\) opened [0-9]* started \([0-9]*\).*/rooms \1 clients \2 started \3/p' \
        "$1" | tail -n 1
}

# round N SEED: one server, one room, one kill; says what went wrong, if any.
round() {
    local n=$1 dir="$work/round$1"
    RANDOM=$2
    local seats=$((2 + RANDOM % 2))
    local victim=$((RANDOM % seats))
    local moment_ms=$((RANDOM % (frames * 1000 / 60 * 9 / 10)))
    mkdir -p "$dir"
    echo "round $n (seed $2): $seats seats, seat $victim killed $moment_ms ms into the match"
    start_server "$build" "$dir/server.out" --report 1 || return 1
    pids=()
    local seat
    for seat in $(seq 0 $((seats - 1))); do
        local create=()
        [ "$seat" -eq 0 ] && create=(--create "$seats")
        cp -r "$build/run" "$dir/run.$seat"
        timeout -s KILL "$client_limit" "$build/morvane-sim" --data "$dir/run.$seat" \
            --online "127.0.0.1:$server_port" --room CRASH "${create[@]}" --bot medium --frames "$frames" \
            --impair 40:10:5 >"$dir/$seat.out" 2>"$dir/$seat.err" &
        pids+=($!)
        [ "$seat" -eq 0 ] && sleep 0.3
    done
    local waited
    for waited in $(seq "$start_limit"); do
        grep -q 'started 1$' <<<"$(figures "$dir/server.out")" && break
        sleep 0.1
    done
    grep -q 'started 1$' <<<"$(figures "$dir/server.out")" || { echo "the match did not start"; return 1; }
    sleep "$(printf '%d.%03d' $((moment_ms / 1000)) $((moment_ms % 1000)))"
    # timeout is the seat's parent: the seat itself is its one child.
    local target
    target=$(pgrep -P "${pids[$victim]}") || { echo "seat $victim had already ended"; return 1; }
    kill -KILL "$target"

    local failed=0 status
    for seat in $(seq 0 $((seats - 1))); do
        status=0
        wait "${pids[$seat]}" 2>/dev/null || status=$?  # quiet: the shell would tell of the kill
        [ "$seat" -eq "$victim" ] && continue
        [ "$status" -eq 0 ] || { echo "seat $seat exited $status:"; cat "$dir/$seat.err"; failed=1; }
    done
    pids=()
    [ $failed -eq 0 ] || return 1
    local agreed
    agreed=$(for seat in $(seq 0 $((seats - 1))); do
        [ "$seat" -eq "$victim" ] || sed -n 's/^online: frames \([0-9]*\) .* checksum \([0-9a-f]*\)$/\1 \2/p' "$dir/$seat.out"
    done | sort -u)
    [ "$(wc -l <<<"$agreed")" -eq 1 ] && [ -n "$agreed" ] ||
        { echo "the seats left disagree:"; cat "$dir"/*.out; return 1; }
    for seat in $(seq 0 $((seats - 1))); do
        [ "$seat" -eq "$victim" ] && continue
        timeout 60 "$build/morvane-sim" --data "$dir/run.$seat" --replay "$dir/run.$seat/Data/versus.rpl" --verify \
            >/dev/null || { echo "the replay seat $seat kept does not verify"; return 1; }
    done

    # Every seat has gone: the room must go too, without the server falling over.
    local lines
    lines=$(wc -l <"$dir/server.out")
    for waited in $(seq "$freed_limit"); do
        tail -n +$((lines + 1)) "$dir/server.out" | grep -q '^rooms 0 clients 0 ' && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    tail -n +$((lines + 1)) "$dir/server.out" | grep -q '^rooms 0 clients 0 ' ||
        { echo "the server kept the room:"; tail -n 3 "$dir/server.out"; return 1; }
    stop_server && grep -q "stopped" "$dir/server.out" ||
        { echo "the server did not stop cleanly:"; tail -n 3 "$dir/server.out"; return 1; }
    echo "round $n: the seats left agree on $agreed; the room was freed"
    rm -rf "$dir"
}

passed=0
failures=()
began=$SECONDS
for n in $(seq "$kills"); do
    if round "$n" $((seed + n - 1)); then
        passed=$((passed + 1))
    else
        failures+=("$((seed + n - 1))")
        for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
        pids=()
        server_cleanup
    fi
done
echo "check-kills: seed $seed, kills $kills, rounds passed $passed, failed ${#failures[@]}${failures:+ (seeds ${failures[*]})}, $((SECONDS - began)) s"
[ "${#failures[@]}" -eq 0 ]
