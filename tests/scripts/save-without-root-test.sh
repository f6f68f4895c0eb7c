#!/usr/bin/env bash
# Saving presets as a normal user: a throw-away user runs the preset-folder tests of the
# plugin test program, which need a user that can't write everywhere (as root they skip
# their read-only cases). None may fail or be skipped. Needs root to create the user.
#
# Usage: tests/scripts/save-without-root-test.sh <plugin test program>
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: creating a throw-away user needs root"
    exit 77
fi

source "$repo/tests/support/shell-checks.sh"
user=nubo-saver-$$
trap 'userdel --remove "$user" 2>/dev/null; rm -rf "$work"' EXIT

# The program where the user can run it whatever the build folder's permissions are.
chmod 755 "$work"
cp "$program" "$work/tests"
chmod 755 "$work/tests"

useradd --create-home --shell /bin/bash "$user" || exit 1
home=$(getent passwd "$user" | cut -d: -f6)
output=$(runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
    "$work/tests" --gtest_filter='PresetFolder*:PresetPanelTest.AnUnwritableFolder*' 2>&1)
status=$?
echo "$output" | grep -E '^\[ +(OK|FAILED|SKIPPED) +\]'
check "the tests' status as $user" 0 "$status"
[[ $output == *"[  PASSED  ]"* && $output != *"[  SKIPPED ]"* ]] ||
    fail "not every test ran and passed as $user: $output"

finish "a normal user's saves went to the shared preset folder where it could write there, else to its own"
