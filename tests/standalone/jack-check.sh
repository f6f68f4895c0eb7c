#!/usr/bin/env bash
# The Standalone on a JACK server, as on a studio machine (jack-server.sh). Starts the
# Standalone (on the display in $DISPLAY), waits until it has registered its output ports
# with the server, then asks it to quit as Ctrl-C does and checks that it exits cleanly, its
# ports are gone and it saved JACK as its audio device.
#
# Usage: tests/standalone/jack-check.sh <Standalone program>
set -euo pipefail
program=$1

# shellcheck source=tests/standalone/jack-server.sh
source "$(dirname "$0")/jack-server.sh"

nubo_ports() { jack_lsp 2>/dev/null | grep '^Nubo:' || true; }
has_both_outputs() { [[ $(nubo_ports | grep -c ':out_') -eq 2 ]]; }
nubo_exited() { ! kill -0 "$nubo_pid" 2>/dev/null; }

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
