# shellcheck shell=bash
# Sourced by the shell tests: a scratch folder ($work) removed at exit, and checks that
# count failures rather than stop at the first, so that one run shows every fault.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*"
    ((failures++))
}

# check <what> <expected> <actual>
check() {
    [[ $2 == "$3" ]] || fail "$1"$'\n'"    expected: $2"$'\n'"    actual:   $3"
}

# finish <message>: exits with 1 when a check failed, else says the message and exits with 0.
finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1"
    exit 0
}

# The sounds hosts list as presets: the ten factory sounds and every library sound.
host_preset_count() {
    echo $((10 + $(find "$(dirname "${BASH_SOURCE[0]}")/../../presets/library" -name '*.xml' | wc -l)))
}
