#!/usr/bin/env bash
# The editor as nubo-render --snapshot draws it must match the guide's pictures byte for
# byte: a change of any pixel (of the editor, its tuning caption or the sound browser)
# fails here until scripts/make-docs-images draws the pictures anew.
set -euo pipefail
render=$1
docs=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Settings of its own, so without the user's favourites or choices.
mkdir "$out/settings"
export XDG_CONFIG_HOME=$out/settings

"$render" --snapshot "$out/editor.png"
"$render" --snapshot "$out/editor@2x.png" --scale 2
"$render" --scl "$docs/tunings/septimal.scl" --kbm "$docs/tunings/white-keys.kbm" --snapshot "$out/editor-tuning.png"
"$render" --preset Init --snapshot "$out/browser.png" --browser

status=0
for picture in editor editor@2x editor-tuning browser; do
    if ! cmp -s "$out/$picture.png" "$docs/$picture.png"; then
        echo "$picture.png differs from the guide's picture" >&2
        status=1
    fi
done
exit $status
