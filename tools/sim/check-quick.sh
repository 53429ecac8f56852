#!/usr/bin/env bash
# Real processes on loopback: eight computers of four strengths queue for
# quick matches again and again for SECONDS (600 by default), each with a
# player key of its own. Every one is matched, the server rates the rounds
# its referee saw won, and at the end the table ranks the two stronger
# strengths above the two weaker.
#   tools/sim/check-quick.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: check-quick.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-600}
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT
cd "$build/run"
start_server "$build" "$work/server.out" --report 5 --ratings "$work/ratings"
deadline=$((SECONDS + seconds))

# bot NAME STRENGTH: quick matches of a minute each until the time is up.
bot() {
    local name=$1 strength=$2 played=0 round=0
    cp -r "$build/run" "$work/run.$name"
    while [ $SECONDS -lt $deadline ] && [ $round -lt 100 ]; do
        round=$((round + 1))
        if timeout 240 "$build/morvane-sim" --data "$work/run.$name" --online "127.0.0.1:$server_port" --quick \
            --bot "$strength" --frames 3600 --wait 90 --key-folder "$work/key.$name" --name "$name" \
            >>"$work/$name.out" 2>>"$work/$name.err"; then
            played=$((played + 1))
        fi
    done
    echo "$played" >"$work/$name.played"
}

pids=()
for who in E1:easy E2:easy M1:medium M2:medium S1:sharp S2:sharp H1:hard H2:hard; do
    bot "${who%%:*}" "${who##*:}" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

failed=0
for name in E1 E2 M1 M2 S1 S2 H1 H2; do
    played=$(cat "$work/$name.played")
    echo "$name played $played quick matches to their end"
    [ "$played" -ge 1 ] || { echo "$name was never matched:"; tail -3 "$work/$name.err"; failed=1; }
done
tail -1 "$work/server.out"
rated=$(tail -1 "$work/server.out" | sed -n 's/.* rated \([0-9]*\).*/\1/p')
[ "${rated:-0}" -ge 8 ] || { echo "only ${rated:-0} rounds were rated"; failed=1; }
"$build/morvane-sim" --online "127.0.0.1:$server_port" --top --key-folder "$work/key.E1" >"$work/table"
cat "$work/table"
# The mean rating of each pair of strengths.
mean() { awk -v a="$1" -v b="$2" '$2 ~ "^" a || $2 ~ "^" b { sum += $3; n++ } END { print (n ? int(sum / n) : 0) }' \
    "$work/table"; }
weak=$(mean E M)
strong=$(mean S H)
echo "mean rating: easy and medium $weak, sharp and hard $strong"
[ "$strong" -gt "$weak" ] || { echo "the stronger computers do not rank above the weaker"; failed=1; }
exit $failed
