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
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
ardour_libraries=/usr/lib/ardour7
if ! command -v ardour7-lua >/dev/null; then
    echo "skipped: Ardour 7 (ardour7-lua) is not installed"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
# shellcheck disable=SC1091 # the installer library of the checkout
(cd "$repo" && source scripts/lib/user-install.sh && install_for_user "$build") >/dev/null || exit 1
LD_LIBRARY_PATH=$ardour_libraries "$ardour_libraries/ardour-vst3-scanner" -q "$HOME/.vst3/Nubo.vst3" || {
    echo "FAILED: Ardour's VST3 scanner could not index Nubo.vst3"
    exit 1
}

# run_script <script> <session folder>: runs a check script in Ardour's Lua interpreter,
# prints its checks and figures, and stops the whole check when the script fails.
run_script() {
    local log status
    log=$work/$(basename "$1" .lua).log
    NUBO_SESSION_FOLDER=$2 ardour7-lua "$here/$1" >"$log" 2>&1
    status=$?
    grep -E '^(check:|FAILED|LV2 |VST3 |all Ardour|[0-9]+ Ardour)' "$log"
    if ((status != 0)); then
        echo "FAILED: ardour7-lua exited with $status running $1"
        cat "$log"
        exit 1
    fi
}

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
