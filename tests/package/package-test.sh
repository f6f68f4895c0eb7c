#!/usr/bin/env bash
# The Debian package: packs the built files with the project's CPack configuration (as
# scripts/package does), inspects it with dpkg-deb (fields, dependencies, file list),
# then, as root on a machine without Nubo's package, installs it with dpkg -i, loads the
# installed VST3 and LV2 through the framework's hosting, checks the LV2 presets and
# parameter descriptions with lilv, purges it, and checks that no file is left behind.
#
# Usage: tests/package/package-test.sh <Release build folder> <nubo_host_tests program>
#            <nubo_lilv_tests program>
set -uo pipefail
build=$(cd "$1" && pwd)
host_tests=$2
lilv_tests=$3
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
package=$(find "$work" -maxdepth 1 -name 'nubo_*_amd64.deb')
[[ $(basename "$package") =~ ^nubo_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "the package is named '$package'"
field() { dpkg-deb -f "$package" "$1"; }

# --- Its fields and dependencies.
[[ $(field Package) == nubo && $(field Architecture) == amd64 && $(field Section) == sound ]] ||
    fail "unexpected fields: $(dpkg-deb -f "$package")"
dependencies="$(field Depends), $(field Recommends), $(field Suggests)"
for linked in libc6 libstdc++6 libfreetype6 libasound2; do
    [[ $dependencies == *"$linked "* || $dependencies == *"$linked,"* ]] || fail "no dependency on $linked: $dependencies"
done

# Every library the binaries name for loading at run time is one a dependency provides.
dpkg-deb -x "$package" "$work/root"
while read -r library; do
    path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ { print $NF; exit }')
    [[ -n $path ]] || continue # not on this machine (another platform's library)
    provider=$({ dpkg -S "$path" || dpkg -S "$(realpath "$path")"; } 2>/dev/null | head -1 | cut -d: -f1)
    [[ -n $provider && $dependencies == *"$provider"* ]] || fail "nothing declared provides $library ($provider)"
done < <(find "$work/root/usr" -type f \( -name '*.so' -o -path '*/bin/*' \) -exec strings -a {} + |
    grep -xE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' | sort -u)

# --- Its files: by the Linux conventions, all root's.
contents=$(dpkg-deb -c "$package")
for file in usr/lib/vst3/Nubo.vst3/Contents/x86_64-linux/Nubo.so usr/lib/lv2/Nubo.lv2/libNubo.so \
    usr/lib/lv2/Nubo.lv2/manifest.ttl usr/lib/lv2/Nubo.lv2/presets.ttl usr/bin/Nubo usr/bin/nubo-render \
    usr/share/applications/example.ostrel.Nubo.desktop usr/share/icons/hicolor/scalable/apps/example.ostrel.Nubo.svg \
    usr/share/icons/hicolor/48x48/apps/example.ostrel.Nubo.png usr/share/icons/hicolor/128x128/apps/example.ostrel.Nubo.png \
    usr/share/icons/hicolor/256x256/apps/example.ostrel.Nubo.png usr/share/doc/nubo/copyright usr/share/doc/nubo/changelog.gz; do
    grep -q " \./$file\$" <<<"$contents" || fail "the package holds no /$file"
done
presets=$(grep -c ' \./usr/share/vst3/presets/Ostrel/Nubo/.*\.vstpreset$' <<<"$contents")
((presets == $(host_preset_count))) || fail "the package holds $presets VST3 presets, not $(host_preset_count)"
grep -v ' \./usr/' <<<"$contents" | grep -vq ' \./$' && fail "files outside /usr: $(grep -v ' \./usr/' <<<"$contents")"
awk '$2 != "root/root"' <<<"$contents" | grep -q . && fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$contents")"
desktop-file-validate "$work/root/usr/share/applications/example.ostrel.Nubo.desktop" || fail "invalid desktop entry"

# --- Installed on this machine.
if [[ $(id -u) -ne 0 ]]; then
    finish "package inspected; installing it skipped: dpkg -i needs root"
fi
if dpkg-query -W -f='${Status}' nubo 2>/dev/null | grep -q "installed"; then
    finish "package inspected; installing it skipped: Nubo's package is installed on this machine"
fi
preset_folder=/opt/Ostrel/Presets/Nubo
folder_existed=false
[[ -d $preset_folder ]] && folder_existed=true

dpkg -i "$package" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
[[ $(stat -c %a "$preset_folder" 2>/dev/null) == 1777 ]] || fail "the postinst left no shared preset folder"
installed_files=$(dpkg -L nubo | while read -r path; do [[ -d $path ]] || echo "$path"; done)

NUBO_HOSTED_VST3_BUNDLE=/usr/lib/vst3/Nubo.vst3 NUBO_HOSTED_LV2_BUNDLE=/usr/lib/lv2/Nubo.lv2 \
    NUBO_HOSTED_VST3_PRESETS=/usr/share/vst3/presets/Ostrel/Nubo HOME=$work \
    "$host_tests" --gtest_brief=1 --gtest_filter='*HostLoad*:*HostPresets*' >"$work/host.log" 2>&1 ||
    fail "the installed plug-ins failed the host tests: $(cat "$work/host.log")"
bash "$(dirname "$0")/../host/lv2info-check.sh" /usr/lib/lv2 >"$work/lv2info.log" ||
    fail "lilv sees the installed LV2 wrong: $(cat "$work/lv2info.log")"
NUBO_HOSTED_LV2_BUNDLE=/usr/lib/lv2/Nubo.lv2 "$lilv_tests" --gtest_brief=1 >"$work/lilv.log" 2>&1 ||
    fail "lilv reads the installed LV2's parameters wrong: $(cat "$work/lilv.log")"

dpkg --purge nubo >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
left=$(while read -r path; do [[ -e $path ]] && echo "$path"; done <<<"$installed_files")
[[ -z $left ]] || fail "files left after purging: $left"
if $folder_existed; then
    [[ -d $preset_folder ]] || fail "purging removed the shared preset folder the package had not created"
else
    [[ ! -e $preset_folder && ! -e /var/lib/nubo ]] || fail "purging left the empty shared preset folder it created"
fi

finish "package built, inspected, installed, hosted and purged"
