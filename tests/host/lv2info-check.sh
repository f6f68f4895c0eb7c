#!/usr/bin/env bash
# The LV2 bundle as lilv's own tools see it: exactly the ten factory presets and the
# library's sounds by label, a library sound as "<Category> - <Name>" from its document
# presets/library/<Category>/<Name>.xml (a blank label would show as an empty one), and
# the author's address as a mailto: IRI.
#
# Usage: tests/host/lv2info-check.sh <folder holding Nubo.lv2>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"

info=$(LV2_PATH=$(cd "$1" && pwd) lv2info https://ostrel.example/plugins/nubo 2>&1)
check "the author's address" "mailto:support@ostrel.example" "$(sed -n 's/^\tAuthor Email: *//p' <<<"$info")"
labels=$(sed -n '/^\tPresets:/,/^$/{/^\tPresets:/d;/^$/d;p}' <<<"$info" | sed 's/^[[:space:]]*//' | sort)
library=$(cd "$(dirname "$0")/../../presets/library" && find . -name '*.xml' | sed -E 's|^\./([^/]+)/(.*)\.xml$|\1 - \2|')
expected=$(printf '%s\n' "Analog Baasss" Brassy "Bright Lead" "Fifth Pad-like" Formant Fun-key "Gentle Lead" \
    "Growlly PWM" Init "Sounds Mono" "$library" | sort)
check "the preset labels" "$expected" "$labels"
finish "lilv lists the factory presets and the library by name, and a mailto: address"
