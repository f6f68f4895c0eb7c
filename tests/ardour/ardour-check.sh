#!/usr/bin/env bash
# Nubo in Debian's Ardour, headless: installs the built plug-ins for a user of its own,
# lets Ardour's VST3 scanner index the VST3 as Ardour does on a rescan, and runs
# ardour-check.lua and ardour-mpe.lua in Ardour's Lua interpreter on its dummy audio
# backend (which runs in real time). Then checks that the session Ardour saved holds exactly the state of the
# LV2 factory preset it applied, and that this Ardour version still does not return from
# loading a VST3 preset (what the README tells users of Ardour 7.3).
#
# Usage: tests/ardour/ardour-check.sh <Release build folder>
set -uo pipefail
# shellcheck source=tests/ardour/ardour-setup.sh
source "$(dirname "$0")/ardour-setup.sh"

session=$work/session
# The ten factory presets and one per library document.
export NUBO_BUILT_IN_PRESETS=$((10 + $(find "$repo/presets/library" -name '*.xml' | wc -l)))
run_script ardour-check.lua "$session"
run_script ardour-mpe.lua "$work/mpe-session"

brassy=$(grep -A4 'rdfs:label "Brassy"' "$HOME/.lv2/Nubo.lv2/presets.ttl" | sed -n 's/.*StateString> "\(.*\)"$/\1/p')
if [[ -z $brassy ]] || ! grep -rqF -- "\"$brassy\"" "$session/plugins"; then
    echo "FAILED: the session does not hold the LV2's state exactly as the \"Brassy\" preset has it"
    exit 1
fi
echo "check: the saved session holds the LV2's state exactly as the \"Brassy\" preset has it"

# Ardour 7.3 waits forever on a lock of its own when a VST3 plug-in built on the framework
# applies a preset's state; a later version that returns would make the README's advice
# out of date.
timeout -k 5 15 env NUBO_SESSION_FOLDER="$work/preset-session" ardour7-lua "$here/vst3-preset-load.lua" >"$work/preset.log" 2>&1
status=$?
if ((status != 124)) || grep -q '^loaded' "$work/preset.log"; then
    echo "FAILED: loading a VST3 preset in Ardour ended (status $status); the README's advice for Ardour 7.3 is out of date"
    cat "$work/preset.log"
    exit 1
fi
echo "check: loading a VST3 preset in this Ardour does not return within 15 s (its known deadlock)"
