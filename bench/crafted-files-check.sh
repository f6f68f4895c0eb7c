#!/usr/bin/env bash
# The crafted worst cases (nubo_crafted_files) loaded by nubo-render from outside: each state
# block and preset file at a bound is read (exit 0) and each past one refused (exit 3), and
# nubo-render draws its sound browser with each settings file in place. A run that goes on
# past a minute counts as frozen. Times are bench/crafted-files' matter, not this check's.
#
# Usage: crafted-files-check.sh NUBO-RENDER NUBO-CRAFTED-FILES
set -uo pipefail
render=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$2" "$folder/cases" || exit 1
export XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data
mkdir -p "$XDG_CONFIG_HOME/Nubo"

failures=0
# expect EXIT-CODE FILE COMMAND...
expect() {
    local wanted=$1 file=$2
    shift 2
    timeout 60 "$@" >/dev/null 2>&1
    local status=$?
    if ((status != wanted)); then
        local note=""
        ((status == 124)) && note=" (frozen: still loading after 60 s)"
        echo "FAIL $(basename "$file"): exit $status, expected $wanted$note"
        failures=$((failures + 1))
    fi
}

for file in "$folder"/cases/state/*.state "$folder"/cases/preset/*.preset; do
    case $(basename "$file") in
        *-within.*) wanted=0 ;;
        *) wanted=3 ;; # past a bound, or the 400,000 names
    esac
    expect "$wanted" "$file" "$render" -p "$file" --save-state "$folder/saved.state"
done
for file in "$folder"/cases/settings/*.xml; do
    cp "$file" "$XDG_CONFIG_HOME/Nubo/settings.xml"
    expect 0 "$file" "$render" -p Init --snapshot "$folder/browser.png" --browser
done
echo "$failures failures"
((failures == 0))
