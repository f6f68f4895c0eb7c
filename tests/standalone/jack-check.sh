#!/usr/bin/env bash
# The Standalone on a JACK server, as on a studio machine: an ALSA device (a null one,
# from an ALSA configuration of our own) and a JACK server with the dummy driver under a
# name of its own. Starts the Standalone (on the display in $DISPLAY, with a fresh home,
# so no saved audio settings), waits until it has registered its output ports with the
# server, then asks it to quit as Ctrl-C does and checks that it exits cleanly, its
# ports are gone and it saved JACK as its audio device.
#
# Usage: tests/standalone/jack-check.sh <Standalone program>
set -euo pipefail
program=$1

work=$(mktemp -d)
export HOME=$work/home JACK_DEFAULT_SERVER=nubo-check-$$ JACK_NO_AUDIO_RESERVATION=1
export ALSA_CONFIG_PATH=$work/asound.conf
mkdir -p "$HOME"
printf 'pcm.!default {\n    type null\n}\n' >"$ALSA_CONFIG_PATH"
server_pid="" nubo_pid=""
cleanup() {
    [[ -n $nubo_pid ]] && kill "$nubo_pid" 2>/dev/null
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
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

nubo_ports() { jack_lsp 2>/dev/null | grep '^Nubo:' || true; }
has_both_outputs() { [[ $(nubo_ports | grep -c ':out_') -eq 2 ]]; }
server_answers() { jack_lsp >/dev/null 2>&1; }
nubo_exited() { ! kill -0 "$nubo_pid" 2>/dev/null; }

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
server_pid=$!
wait_for 10 server_answers || fail "the JACK server did not start"

"$program" >"$work/nubo.log" 2>&1 &
nubo_pid=$!
wait_for 30 has_both_outputs || fail "Nubo registered no output ports with JACK: $(nubo_ports)"
echo "Nubo's ports on the JACK server:"
nubo_ports | sed 's/^/    /'

kill -INT "$nubo_pid"
wait_for 20 nubo_exited || fail "Nubo did not quit within 20 s of Ctrl-C"
status=0
wait "$nubo_pid" || status=$?
nubo_pid=""
((status == 0)) || fail "Nubo exited with status $status"
[[ -z $(nubo_ports) ]] || fail "Nubo's ports stayed after it quit: $(nubo_ports)"
grep -q 'deviceType="JACK"' "$HOME/.config/Nubo.settings" || fail "Nubo did not save JACK as its audio device"
echo "Nubo quit cleanly and saved JACK as its audio device."
