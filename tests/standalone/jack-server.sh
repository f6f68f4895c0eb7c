# shellcheck shell=bash
# Sourced by the Standalone's checks: a studio machine's audio, an ALSA device (a null
# one, from an ALSA configuration of our own) and a JACK server with the dummy driver
# under a name of its own, with a fresh home (so no saved audio settings) in a folder
# removed on exit. Sets work; nubo_pid, when a check sets it, is ended on exit too.
work=$(mktemp -d)
export HOME=$work/home JACK_DEFAULT_SERVER=nubo-check-$$ JACK_NO_AUDIO_RESERVATION=1
export ALSA_CONFIG_PATH=$work/asound.conf
mkdir -p "$HOME"
printf 'pcm.!default {\n    type null\n}\n' >"$ALSA_CONFIG_PATH"
server_pid="" nubo_pid=""

# stop_process <pid> <signal>: sends the signal, waits up to 10 s for the process to end,
# then kills it. Nubo quits on SIGINT and closes its JACK client; killed, it leaves the
# client's semaphores in JACK's shared-memory registry.
stop_process() {
    [[ -n $1 ]] || return 0
    kill -"$2" "$1" 2>/dev/null
    local tries=50
    while kill -0 "$1" 2>/dev/null && ((--tries > 0)); do sleep 0.2; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# The check's verdict is the status it exits with: how Nubo and the server end here does
# not change it (the server may die of a broken pipe when a client goes first).
cleanup() {
    local status=$?
    set +e
    stop_process "$nubo_pid" INT
    stop_process "$server_pid" TERM
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log; do
        echo "--- $(basename "$log")"
        cat "$log"
    done
    exit 1
}

# wait_for <seconds> <command...>: polls the command every 0.2 s until it succeeds.
wait_for() {
    local tries=$(($1 * 5))
    shift
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.2
    done
}

server_answers() { jack_lsp >/dev/null 2>&1; }

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
server_pid=$!
wait_for 10 server_answers || fail "the JACK server did not start"
