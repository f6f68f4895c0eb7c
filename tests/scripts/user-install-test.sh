#!/usr/bin/env bash
# Installing for a user and uninstalling again, in a home of its own (with characters a
# desktop entry has to escape in its path): install places every file where hosts and
# desktops look, twice is fine; uninstall removes exactly that, leaves what the user
# added, and finds nothing the second time.
#
# Usage: tests/scripts/user-install-test.sh <Release build folder>
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
source "$repo/tests/support/shell-checks.sh"

# Runs a function of the installer's library as the test user.
as_user() {
    HOME=$home XDG_DATA_HOME="" bash -c "cd '$repo' && source scripts/lib/user-install.sh && $*"
}

home="$work/a home with \"quotes\", \$dollars and 100% spaces"
mkdir -p "$home/.local/bin" "$home/.lv2/Other.lv2"
touch "$home/.lv2/Other.lv2/manifest.ttl"
before=$(cd "$home" && find . | sort)

as_user install_for_user "'$build'" >"$work/first.log" || fail "the first install failed: $(cat "$work/first.log")"
as_user install_for_user "'$build'" >"$work/second.log" || fail "the second install failed: $(cat "$work/second.log")"

expected_files=(
    .vst3/Nubo.vst3/Contents/x86_64-linux/Nubo.so
    .lv2/Nubo.lv2/libNubo.so .lv2/Nubo.lv2/manifest.ttl .lv2/Nubo.lv2/presets.ttl
    .local/bin/Nubo .local/bin/nubo-render
    .local/share/applications/example.ostrel.Nubo.desktop
    .local/share/icons/hicolor/scalable/apps/example.ostrel.Nubo.svg
    .local/share/icons/hicolor/48x48/apps/example.ostrel.Nubo.png
    .local/share/icons/hicolor/128x128/apps/example.ostrel.Nubo.png
    .local/share/icons/hicolor/256x256/apps/example.ostrel.Nubo.png
)
for file in "${expected_files[@]}"; do
    [[ -f $home/$file ]] || fail "install placed no ~/$file"
done
for program in Nubo nubo-render; do
    [[ -x $home/.local/bin/$program ]] || fail "$program in .local/bin is not executable"
done
presets=$(find "$home/.vst3/presets/Ostrel/Nubo" -name '*.vstpreset' | wc -l)
expected_presets=$(host_preset_count)
((presets == expected_presets)) || fail "install placed $presets VST3 presets, not $expected_presets"
placed=$(grep -c '^installed ' "$work/first.log")
((placed == 9 + expected_presets)) ||
    fail "install said it placed $placed files, not $((9 + expected_presets)): $(cat "$work/first.log")"
cmp -s "$work/first.log" "$work/second.log" || fail "installing twice placed other files: $(cat "$work/second.log")"

desktop=$home/.local/share/applications/example.ostrel.Nubo.desktop
desktop-file-validate "$desktop" || fail "the installed desktop entry is not valid"
exec_line=$(grep '^Exec=' "$desktop")
# The desktop entry format unescaped as a launcher does: string escapes, then the quoting.
program=$(sed -E 's/^Exec="(.*)"$/\1/; s/\\\\/\\/g; s/\\(["`$\\])/\1/g; s/%%/%/g' <<<"$exec_line")
[[ $program == "$home/.local/bin/Nubo" ]] || fail "the desktop entry starts '$program' ($exec_line)"

receipt=$home/.local/share/nubo/installed-files
[[ $(sort "$receipt" | uniq -d) == "" ]] || fail "installing twice listed files twice in the receipt"

# What the user adds stays: a preset saved by a host, another plug-in.
touch "$home/.vst3/presets/Ostrel/Nubo/My Sound.vstpreset"
echo "/etc/passwd" >>"$receipt"

as_user uninstall_for_user >"$work/uninstall.log" || fail "uninstalling failed"
grep -q '^skipped /etc/passwd' "$work/uninstall.log" || fail "uninstalling did not refuse a path outside its places"
grep -q '^removed .*/\.vst3/Nubo\.vst3$' "$work/uninstall.log" || fail "uninstalling did not say what it removed"
[[ -f /etc/passwd ]] || fail "uninstalling removed /etc/passwd"
after=$(cd "$home" && find . | sort)
expected_after=$(printf '%s\n' "$before" ./.vst3 ./.vst3/presets ./.vst3/presets/Ostrel ./.vst3/presets/Ostrel/Nubo \
    "./.vst3/presets/Ostrel/Nubo/My Sound.vstpreset" | sort)
[[ $after == "$expected_after" ]] ||
    fail "uninstalling left or removed other files: $(diff <(echo "$expected_after") <(echo "$after"))"

as_user uninstall_for_user >"$work/again.log" || fail "uninstalling again failed"
grep -q '^Nothing to remove' "$work/again.log" || fail "uninstalling again said: $(cat "$work/again.log")"

finish "install and uninstall as expected"
