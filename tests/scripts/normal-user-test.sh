#!/usr/bin/env bash
# A real run as a normal user on a machine where every package and the shared preset
# folder are in place, and where there is no sudo for that user: a throw-away user runs
# scripts/setup, scripts/install --files-only (the files of the Release build already
# made; a build of its own would take as long as the whole suite), starts the installed
# Standalone on a JACK server, and runs scripts/uninstall twice. Nothing may ask for
# root, and the user's home must end as it began. Needs root to create the user.
#
# Usage: tests/scripts/normal-user-test.sh <Release build folder>
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: creating a throw-away user needs root"
    exit 77
fi

source "$repo/tests/support/shell-checks.sh"
user=nubo-user-$$
stage=$work/checkout
trap 'userdel --remove "$user" 2>/dev/null; rm -rf "$work"' EXIT

# The scripts and the built files, where the user can read them whatever the checkout's
# permissions are.
mkdir -p "$stage"
chmod 755 "$work" "$stage"
mkdir -p "$stage/build/release/plugin/Nubo_artefacts" "$stage/build/release/tools" "$stage/node_modules" "$stage/tests"
cp -a "$repo/scripts" "$repo/package-lock.json" "$stage/"
cp -a "$repo/node_modules/.package-lock.json" "$stage/node_modules/"
cp -a "$repo/tests/standalone" "$stage/tests/"
cp -a "$build/plugin/Nubo_artefacts/Release" "$stage/build/release/plugin/Nubo_artefacts/"
cp -a "$build/tools/nubo-render" "$stage/build/release/tools/"
cp -a "$build/share" "$stage/build/release/"
chmod -R a+rX "$stage"

# The shared preset folder in place, as a root install leaves it.
"$repo/scripts/create-preset-folder" >/dev/null ||
    fail "could not set up the shared preset folder"

useradd --create-home --shell /bin/bash "$user" || exit 1
home=$(getent passwd "$user" | cut -d: -f6)
as_user() {
    runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
        bash -c "cd '$stage' && $*" 2>&1
}
files_in_home() { (cd "$home" && find . | sort); }
before=$(files_in_home)

output=$(as_user scripts/setup) || fail "scripts/setup failed: $output"
[[ $output != *"As root"* ]] || fail "scripts/setup asked for root: $output"

output=$(as_user scripts/install --files-only) || fail "scripts/install failed: $output"
[[ $output != *"As root"* && $output != *WARNING* ]] || fail "scripts/install asked for root: $output"
echo "$output" | grep -c '^installed ' | sed 's/^/placed files: /'
for file in .local/share/applications/example.ostrel.Nubo.desktop \
    .local/share/icons/hicolor/scalable/apps/example.ostrel.Nubo.svg .local/bin/Nubo .vst3/Nubo.vst3 .lv2/Nubo.lv2; do
    [[ -e $home/$file ]] || fail "the user has no ~/$file"
done

output=$(as_user xvfb-run -a bash tests/standalone/jack-check.sh "'$home/.local/bin/Nubo'") ||
    fail "the installed Standalone did not play through JACK: $output"
grep -v 'Process error\|XRun' <<<"$output"

output=$(as_user scripts/uninstall) || fail "scripts/uninstall failed: $output"
[[ $(files_in_home) == "$before" ]] ||
    fail "uninstalling left the home changed: $(diff <(echo "$before") <(files_in_home))"
output=$(as_user scripts/uninstall) || fail "scripts/uninstall failed the second time: $output"
[[ $output == "Nothing to remove"* ]] || fail "scripts/uninstall the second time said: $output"

finish "a normal user set up, installed, played through JACK and uninstalled without root"
