#!/usr/bin/env bash
# The build step that completes the LV2 bundle, run as the build runs it after a link: the
# framework's helper writes the bundle's files afresh from the library, then
# nubo-host-presets adds the presets and rewrites the parameter descriptions. The result
# is the built bundle, byte for byte, and running the step once more changes nothing.
#
# Usage: tests/host/lv2-bundle-check.sh <built Nubo.lv2> <juce_lv2_helper> <nubo-host-presets>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"

built=$1 helper=$2 host_presets=$3
copy=$work/Nubo.lv2
cp -r "$built" "$copy"
"$helper" "$copy/libNubo.so" >"$work/helper.log" 2>&1 || fail "the framework's helper failed: $(cat "$work/helper.log")"
for run in first second; do
    "$host_presets" --lv2-bundle "$copy" || fail "nubo-host-presets failed on its $run run"
    for file in manifest.ttl dsp.ttl presets.ttl; do
        cmp -s "$built/$file" "$copy/$file" || fail "after the $run run, $file is not the built one: $(diff "$built/$file" "$copy/$file" | head -20)"
    done
done
finish "the framework's files completed by nubo-host-presets are the built bundle's, and a second run keeps them"
