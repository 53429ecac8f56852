#!/usr/bin/env bash
# Real processes killed on loopback. Each round starts a morvane-server and
# two or three computer seats of morvane-sim --online in one room over
# impaired lines, and kills one seat with SIGKILL at a random moment:
#   - of the match: the others must play to the end, exit 0, print the same
#     frames and checksum and keep a replay that verifies offline;
#   - now and then in the lobby of a three-seat room whose third seat never
#     comes: the one left waiting must hear at once that the room closed.
# Either way the server must let the room go and stop cleanly. The seed
# repeats each round's choices (seats, victim, moment), not its timing.
#   tools/sim/check-kills.sh BUILD_DIR [KILLS] [SEED]
set -euo pipefail
build=$(cd "${1:?usage: check-kills.sh BUILD_DIR [KILLS] [SEED]}" && pwd)
kills=${2:-3}
seed=${3:-$(date +%s)}
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
pids=()  # per seat, its timeout, which passes a SIGTERM on to the seat

# Seats still running after a failed round or at the end are the check's own:
# stopped by their ids.
stop_seats() {
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do timeout 5 tail --pid="$pid" -f /dev/null || true; done
    pids=()
}
trap 'stop_seats; server_cleanup; rm -rf "$work"' EXIT

readonly frames=480       # a match of eight seconds
readonly seat_limit=90    # seconds a seat may take: meeting, match, waiting for the others
readonly start_limit=100  # tenths of a second for the room to fill and its match to start
# Milliseconds for the one left in the lobby to hear of it: the server's
# lobby connections end after 5 s unanswered (ENet's own default is 30).
readonly closed_limit_ms=7000
# Milliseconds the others may take, beyond the match's own frames, to end
# after a seat was killed in it: the server hands a silent seat to a
# computer after 5 s of no inputs, then the last frames are confirmed (about
# 8.5 s in all here, where a connection's own time-out would be 20 to 60).
readonly frozen_limit_ms=11000
killed_ms=0  # when the last kill was made
readonly freed_limit=100  # tenths of a second for the server to report every room and client gone

# The server's latest figures line, as "rooms R clients C started S".
figures() {
    sed -n 's/^rooms \([0-9]*\) clients \([0-9]*\) opened [0-9]* started \([0-9]*\).*/rooms \1 clients \2 started \3/p' \
        "$1" | tail -n 1
}

# launch_seat DIR SEAT SEATS: a computer seat in room CRASH, the first opening it.
launch_seat() {
    local dir=$1 seat=$2 seats=$3 create=()
    [ "$seat" -eq 0 ] && create=(--create "$seats")
    cp -r "$build/run" "$dir/run.$seat"
    timeout -s KILL "$seat_limit" "$build/morvane-sim" --data "$dir/run.$seat" \
        --online "127.0.0.1:$server_port" --room CRASH "${create[@]}" --bot medium --frames "$frames" \
        --impair 40:10:5 >"$dir/$seat.out" 2>"$dir/$seat.err" &
    pids+=($!)
}

# kill_seat SEAT: timeout is the seat's parent, the seat its one child.
kill_seat() {
    local target
    target=$(pgrep -P "${pids[$1]}") || { echo "seat $1 had already ended"; return 1; }
    kill -KILL "$target"
    killed_ms=$(now_ms)
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_seat SEAT: waits for it (bounded by its timeout); its exit status in seat_exit.
wait_seat() {
    seat_exit=0
    wait "${pids[$1]}" 2>/dev/null || seat_exit=$? # quiet: the shell would tell of the kill
}

# The seats left all finished in step, on one state, and kept replays that
# verify; none stood still for the killed seat much longer than the server
# takes to hand it to a computer. MOMENT_MS is the kill's moment in the match.
seats_agree() {
    local dir=$1 seats=$2 victim=$3 moment_ms=$4 seat failed=0 waited_ms longest_ms=0
    local limit_ms=$((frames * 1000 / 60 - moment_ms + frozen_limit_ms))
    for seat in $(seq 0 $((seats - 1))); do
        wait_seat "$seat"
        [ "$seat" -eq "$victim" ] && continue
        [ "$seat_exit" -eq 0 ] || { echo "seat $seat exited $seat_exit:"; cat "$dir/$seat.err"; failed=1; }
        waited_ms=$(($(now_ms) - killed_ms))
        longest_ms=$((waited_ms > longest_ms ? waited_ms : longest_ms))
        [ "$waited_ms" -le "$limit_ms" ] ||
            { echo "seat $seat ended $waited_ms ms after the kill, more than $limit_ms"; failed=1; }
    done
    [ $failed -eq 0 ] || return 1
    local agreed
    agreed=$(for seat in $(seq 0 $((seats - 1))); do
        [ "$seat" -eq "$victim" ] || sed -n 's/^online: frames \([0-9]*\) .* checksum \([0-9a-f]*\)$/\1 \2/p' "$dir/$seat.out"
    done | sort -u)
    [ -n "$agreed" ] && [ "$(wc -l <<<"$agreed")" -eq 1 ] ||
        { echo "the seats left disagree:"; cat "$dir"/*.out; return 1; }
    for seat in $(seq 0 $((seats - 1))); do
        [ "$seat" -eq "$victim" ] && continue
        timeout 60 "$build/morvane-sim" --data "$dir/run.$seat" --replay "$dir/run.$seat/Data/versus.rpl" --verify \
            >/dev/null || { echo "the replay seat $seat kept does not verify"; return 1; }
    done
    echo "the seats left agree on frames and checksum $agreed, ended $longest_ms ms after the kill (at most $limit_ms)"
}

# The one seat left in the lobby ends soon after the kill, told why.
waiter_told() {
    local dir=$1 waiter=$2 victim=$3 status told_ms
    wait_seat "$waiter"
    status=$seat_exit
    told_ms=$(($(now_ms) - killed_ms))
    wait_seat "$victim"
    grep -q "the room is closed" "$dir/$waiter.err" && [ "$status" -eq 1 ] ||
        { echo "seat $waiter, left in the lobby, exited $status:"; cat "$dir/$waiter.err"; return 1; }
    [ "$told_ms" -le "$closed_limit_ms" ] ||
        { echo "seat $waiter heard of the closed room only after $told_ms ms"; return 1; }
    echo "seat $waiter, left in the lobby, was told in $told_ms ms: $(sed 's/^morvane-sim: //' "$dir/$waiter.err")"
}

# Every seat has gone: so must the room and every client, and the server
# must still be running, then stop cleanly.
room_freed() {
    local dir=$1 lines waited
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
}

# round N SEED: one server, one room, one kill; says what went wrong, if anything.
round() {
    local n=$1 dir="$work/round$1"
    RANDOM=$2
    local seats=$((2 + RANDOM % 2))
    local in_lobby=$((seats == 3 && RANDOM % 4 == 0))
    local victim=$((RANDOM % (seats - in_lobby)))
    local moment_ms=$((RANDOM % (frames * 1000 / 60 * 9 / 10)))
    mkdir -p "$dir"
    start_server "$build" "$dir/server.out" --report 1 || return 1
    pids=()
    if [ "$in_lobby" -eq 1 ]; then
        moment_ms=$((1000 + moment_ms % 2000))
        echo "round $n (seed $2): 3 seats, two come, seat $victim killed $moment_ms ms after the second"
        launch_seat "$dir" 0 3
        sleep 0.3
        launch_seat "$dir" 1 3
        sleep "$(printf '%d.%03d' $((moment_ms / 1000)) $((moment_ms % 1000)))"
        kill_seat "$victim" || return 1
        waiter_told "$dir" $((1 - victim)) "$victim" || return 1
    else
        echo "round $n (seed $2): $seats seats, seat $victim killed $moment_ms ms into the match"
        local seat waited
        for seat in $(seq 0 $((seats - 1))); do
            launch_seat "$dir" "$seat" "$seats"
            [ "$seat" -eq 0 ] && sleep 0.3
        done
        for waited in $(seq "$start_limit"); do
            grep -q 'started 1$' <<<"$(figures "$dir/server.out")" && break
            sleep 0.1
        done
        grep -q 'started 1$' <<<"$(figures "$dir/server.out")" || { echo "the match did not start"; return 1; }
        sleep "$(printf '%d.%03d' $((moment_ms / 1000)) $((moment_ms % 1000)))"
        kill_seat "$victim" || return 1
        seats_agree "$dir" "$seats" "$victim" "$moment_ms" || return 1
    fi
    pids=()
    room_freed "$dir" || return 1
    echo "round $n: the room was freed"
    rm -rf "$dir"
}

# Round n plays from seed + n - 1, so that one round repeats on its own.
echo "check-kills: seed $seed, $kills kills"
passed=0
failures=()
began=$SECONDS
for n in $(seq "$kills"); do
    if round "$n" $((seed + n - 1)); then
        passed=$((passed + 1))
    else
        failures+=("$((seed + n - 1))")
        stop_seats
        server_cleanup
    fi
done
echo "check-kills: seed $seed, kills $kills, rounds passed $passed, failed ${#failures[@]}${failures:+ (seeds ${failures[*]})}, $((SECONDS - began)) s"
[ "${#failures[@]}" -eq 0 ]
