#!/usr/bin/env bash
# The arpeggiator in Debian's Ardour, headless: a session at 137 BPM (Ardour's tempo map)
# with a held chord on a MIDI track for each format (arpeggiator-session.lua); the state
# of a sound whose notes end at once, with the arpeggiator on (up, 1/16, one octave, 50 %
# gate), put into the saved session as Ardour keeps each format's state
# (session-state.py); then the session reopened, which restores that state, and each
# track exported through Ardour's export from where the chord starts, between two steps
# of the grid, with every onset checked against Ardour's grid (arpeggiator-export.lua, once
# per format).
#
# Usage: tests/ardour/ardour-arpeggiator.sh <Release build folder>
set -uo pipefail
# shellcheck source=tests/ardour/ardour-setup.sh
source "$(dirname "$0")/ardour-setup.sh"

arpeggiator='<TEMPO arpeggiator="1" arpMode="up" arpRate="1/16" arpOctaves="1" arpGate="50" arpLatch="0"/>'
session=$work/session
run_script arpeggiator-session.lua "$session"
"$build/tools/nubo-render" -s envRelease=0 --save-state "$work/sound.state" || exit 1
python3 "$here/session-state.py" "$session" arpeggiator "$work/sound.state" "$arpeggiator" || exit 1
# Each format's export in a run of its own; both run, whatever the first gives.
status=0
for format in LV2 VST3; do
    (NUBO_FORMAT=$format run_script arpeggiator-export.lua "$session") || status=1
done
exit $status
