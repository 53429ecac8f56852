#!/usr/bin/env bash
# Kills score saves and settings writes with SIGKILL at random moments, then
# checks after each kill that no saved record is lost, no record lost its
# replay, no file is half-written and, once the game's start has run, no
# temporary file is left.
#   tools/savetest/kill-saves.sh [TRIALS] [BUILD_DIR]   (default 1000, build/release)
# Prints, for scores, records with replays and settings: trials, saves acknowledged, kills that
# left a temporary file behind, and failures. Exits non-zero on any failure.
set -euo pipefail
trials=${1:-1000}
build=$(cd "${2:-$(dirname "$0")/../../build/release}" && pwd)
tool=$build/morvane-savetest
folder=$(mktemp -d /tmp/morvane-kill-XXXXXX)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/Data"
cd "$folder"

temporaries() { find . -regextype posix-extended -regex '.*\.(dat|ini|rpl)\.[A-Za-z0-9]{6}' | wc -l; }

run_trials() {
    local kind=$1 last=1 saves=0 leftovers=0 failures=0
    rm -f Data/*  # each kind starts from empty tables
    "$tool" "$kind" 1 >/dev/null 2>&1  # the files exist before the first kill
    for ((trial = 1; trial <= trials; ++trial)); do
        "$tool" "$kind" 1000000 >out.txt 2>/dev/null &
        local pid=$!
        # One save takes some 8 ms on tmpfs and 60 ms on an ext4 disk (every
        # file and its folder are flushed), so kills land all over its steps.
        sleep "$(printf '0.%03d' $((RANDOM % 150)))"
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        local acknowledged
        acknowledged=$(grep -c '^saved' out.txt || true)
        saves=$((saves + acknowledged))
        [ "$acknowledged" -gt 0 ] && last=$(tail -n 1 out.txt | cut -d' ' -f2)
        [ "$(temporaries)" -gt 0 ] && leftovers=$((leftovers + 1))
        "$tool" start 2>/dev/null
        # A save that finished its rename before it could say so counts too:
        # the check gives the newest save on the disk, the next trial's base.
        if ! found=$("$tool" check "$kind" "$last") || [ "$(temporaries)" -ne 0 ]; then
            failures=$((failures + 1))
            echo "trial $trial: $kind lost or damaged after save $last" >&2
        else
            last=$found
        fi
    done
    echo "$kind: $trials kills, $saves saves acknowledged, $leftovers kills left a temporary file (removed at the next start), $failures failures"
    [ "$failures" -eq 0 ]
}

status=0
run_trials scores || status=1
run_trials replays || status=1
run_trials settings || status=1
exit $status
