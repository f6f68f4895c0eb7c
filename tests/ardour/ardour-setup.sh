# shellcheck shell=bash
# Sourced by the Ardour checks: stops with 77 (skipped) where Debian's Ardour 7 is missing,
# installs the built plug-ins for a user of its own (in a folder removed on exit), and lets
# Ardour's VST3 scanner index the VST3 as Ardour does on a rescan. Sets here, repo, build
# and work, and defines run_script.
#
# Expects the Release build folder as the first argument of the sourcing script.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
    local fresh=1
    [[ -e $2 ]] && fresh=0
    run_once "$1" "$2" && return 0
    # Debian's Ardour 7.3 now and then dies on its own while adding a track ("Port already
    # exists", then an uncaught exception): a script that makes its session from nothing
    # runs once more after such a death, never after a failed check.
    if ((last_status >= 128 && fresh)) && ! grep -q '^FAILED' "$work/$(basename "$1" .lua).log"; then
        echo "note: ardour7-lua died ($last_status) before its verdict; running $1 once more"
        rm -rf "$2"
        run_once "$1" "$2" && return 0
    fi
    echo "FAILED: ardour7-lua exited with $last_status running $1"
    cat "$work/$(basename "$1" .lua).log"
    exit 1
}

# run_once <script> <session folder>: one run; true when its checks passed. Sets last_status.
run_once() {
    local log
    log=$work/$(basename "$1" .lua).log
    NUBO_SESSION_FOLDER=$2 ardour7-lua "$here/$1" >"$log" 2>&1
    last_status=$?
    grep -E '^(check:|FAILED|LV2 |VST3 |all Ardour|[0-9]+ Ardour)' "$log"
    # After an export, Debian's Ardour 7.3 sometimes crashes in its teardown once the script
    # has given its verdict ("free(): invalid next size" in its export channels' destructors,
    # or a segmentation fault at exit): the verdict stands. It is Ardour's own: a session
    # holding only Ardour's bundled synth crashed the same way in 5 of 30 exports.
    if ((last_status == 134 || last_status == 139)) && grep -q '^all Ardour checks passed' "$log"; then
        echo "note: ardour7-lua crashed at exit ($last_status) after its checks passed (its export's teardown)"
        return 0
    fi
    ((last_status == 0))
}
