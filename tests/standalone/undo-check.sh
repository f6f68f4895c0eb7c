#!/usr/bin/env bash
# Undo across a loaded state in the Standalone, driven with real input events: starts the
# Standalone on a JACK server (jack-server.sh) and the display in $DISPLAY, and runs the
# test program that drags, loads and types in its window, with a state to load that
# nubo-render writes (the first sound with Vibrato at -40).
#
# Usage: tests/standalone/undo-check.sh <test program> <Standalone program> <nubo-render>
set -euo pipefail
if [[ -z ${DISPLAY:-} ]]; then
    echo "skipped: no display (run under xvfb-run)"
    exit 77
fi
# shellcheck source=tests/standalone/jack-server.sh
source "$(dirname "$0")/jack-server.sh"

"$3" -s vibrato=-40 --save-state "$work/loaded.state"
"$2" >"$work/nubo.log" 2>&1 &
nubo_pid=$!
NUBO_WORK=$work "$1"
