#!/usr/bin/env bash
# The server and its rating database, seen from outside: it refuses to start
# on a file that is no database, saying so, before it listens; and it starts
# on a folder that does not exist yet, keeping ratings.db there.
#   check-ratings-start.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/../common/server-on-loopback.sh"
work=$(mktemp -d)
trap 'server_cleanup; rm -rf "$work"' EXIT

mkdir "$work/bad"
head -c 4096 /dev/urandom >"$work/bad/ratings.db"
status=0
timeout 10 "$build/morvane-server" --listen 127.0.0.1:0 --data "$build/run" --ratings "$work/bad" \
    >"$work/bad.out" 2>&1 || status=$?
if [ $status -ne 1 ] || ! grep -q "cannot open the rating database $work/bad/ratings.db: file is not a database" \
    "$work/bad.out"; then
    echo "on a garbage database the server ended with status $status (1 wanted) saying:"
    cat "$work/bad.out"
    exit 1
fi
if grep -q "listening" "$work/bad.out"; then
    echo "the server listened before it refused its database"
    exit 1
fi

start_server "$build" "$work/good.out" --ratings "$work/good/ratings" --report 0
grep -q "ratings kept in $work/good/ratings/ratings.db" "$work/good.out" || {
    echo "the server did not say where it keeps the ratings:"
    cat "$work/good.out"
    exit 1
}
stop_server || { echo "the server did not stop cleanly"; exit 1; }
[ -s "$work/good/ratings/ratings.db" ] || { echo "no ratings.db was made"; exit 1; }
echo "refused a garbage database; made $work/good/ratings/ratings.db"
