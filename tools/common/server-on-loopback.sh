# A morvane-server on 127.0.0.1 for the shell checks, on a port of its own
# choosing (so that checks running side by side never collide). Sourced:
#   start_server BUILD_DIR OUTPUT_FILE [SERVER OPTIONS...]
#       sets server_pid and server_port, or says why and returns 1
#   stop_server
#       SIGINT, then waits (bounded); 0 when it stopped cleanly
#   server_cleanup
#       for an EXIT trap: stops a server still running, by force if need be

server_pid=
server_port=

start_server() {
    local build=$1 output=$2
    shift 2
    "$build/morvane-server" --listen 127.0.0.1:0 --data "$build/run" "$@" >"$output" 2>&1 &
    server_pid=$!
    server_port=
    local _
    for _ in $(seq 50); do
        server_port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$output")
        [ -n "$server_port" ] && return 0
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the server did not start:"
    cat "$output"
    return 1
}

# Waits up to five seconds for the server to end; its exit status, or 124.
wait_for_server() {
    local _
    for _ in $(seq 50); do
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$server_pid" 2>/dev/null && return 124
    local status=0
    wait "$server_pid" || status=$?
    server_pid=
    return $status
}

stop_server() {
    [ -n "$server_pid" ] || return 1
    kill -INT "$server_pid" 2>/dev/null || true
    wait_for_server
}

server_cleanup() {
    [ -n "$server_pid" ] || return 0
    stop_server || { kill -KILL "$server_pid" 2>/dev/null || true; }
}
