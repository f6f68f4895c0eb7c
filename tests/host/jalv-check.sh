#!/usr/bin/env bash
# The LV2 bundle in Debian's jalv (console), a lilv host on a JACK server: with a private
# JACK server on the dummy driver, asks jalv for its controls and presets, and tries to set
# a parameter from its console, as a user types it. Checks what the README says of jalv.
#
# Usage: tests/host/jalv-check.sh <folder holding Nubo.lv2>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
if ! command -v jalv >/dev/null; then
    echo "skipped: jalv is not installed"
    exit 77
fi

export JACK_DEFAULT_SERVER=nubo-jalv-$$ JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.2; done

# jalv reads commands from its input; each gets a moment to be answered.
{
    sleep 1
    for command in controls presets "nubo_filterFreq = 50"; do
        echo "$command"
        sleep 1
    done
} | LV2_PATH=$(cd "$1" && pwd) timeout 30 jalv https://ostrel.example/plugins/nubo >"$work/jalv.log" 2>"$work/jalv.err"

bundle_ids=$(sed -n 's/^plug:\([A-Za-z]*\)$/\1/p' "$1/Nubo.lv2/dsp.ttl" | sort)
shown=$(sed -n 's/^\(> \)*nubo_\([A-Za-z]*\) = .*/\2/p' "$work/jalv.log" | sort)
check "jalv's controls are the bundle's 29 parameters" "$bundle_ids" "$shown"
check "the number of parameters" 29 "$(wc -l <<<"$shown")"
values=$(sed -n 's/^\(> \)*nubo_[A-Za-z]* = \(.*\)/\2/p' "$work/jalv.log" | sort -u)
check "jalv shows every parameter at 0, not at the plug-in's value" "0.000000" "$values"
library=$(cd "$(dirname "$0")/../../presets/library" && find . -name '*.xml' | sed -E 's|^\./([^/]+)/(.*)\.xml$|\1 - \2|')
missing=$(printf '%s\n' "Analog Baasss" Brassy "Bright Lead" "Fifth Pad-like" Formant Fun-key "Gentle Lead" \
    "Growlly PWM" Init "Sounds Mono" "$library" | while read -r label; do
    grep -qF "#preset-$(tr '[:upper:]' '[:lower:]' <<<"$label" | sed -E 's/[^a-z0-9]+/-/g') ($label)" \
        "$work/jalv.log" || echo "$label"
done)
check "jalv's presets: the factory presets and the library, category first, none missing" "" "$missing"
check "the number of presets" "$((10 + $(wc -l <<<"$library")))" "$(grep -o '#preset-[a-z0-9-]* (' "$work/jalv.log" | sort -u | wc -l)"
check "jalv's console refuses to set a parameter" "error: no control named \`nubo_filterFreq'" \
    "$(grep -o "error: no control named .nubo_filterFreq'" "$work/jalv.err")"
((failures == 0)) || cat "$work/jalv.log" "$work/jalv.err"
finish "jalv lists the 29 parameters (at 0) and the built-in presets, and its console sets ports only"
