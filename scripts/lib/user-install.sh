# shellcheck shell=bash
# Sourced by scripts/install and scripts/uninstall: what Nubo puts into a user's home,
# where each host and desktop looks for it, and how it is taken away again. Every file,
# bundle and folder that installing creates is written to a receipt (folders with a
# trailing slash), so that uninstalling removes exactly those.

# $XDG_DATA_HOME, or ~/.local/share when that is unset, empty or not an absolute path.
data_home=$HOME/.local/share
[[ ${XDG_DATA_HOME:-} == /* ]] && data_home=$XDG_DATA_HOME
receipt=$data_home/nubo/installed-files
# Where Nubo saves this user's presets while the shared preset folder can't be written.
# shellcheck disable=SC2034 # used by the scripts that source this file
personal_preset_folder=$data_home/Ostrel/Presets/Nubo

# Where the files of the Debian package's /usr/share go for one user.
user_share_destination() {
    case $1 in
        vst3/*) echo "$HOME/.${1}" ;;
        *) echo "$data_home/$1" ;;
    esac
}

record() {
    mkdir -p "$(dirname "$receipt")"
    touch "$receipt"
    grep -qxF -- "$1" "$receipt" || echo "$1" >>"$receipt"
}

# make_folder <folder>: creates it and the folders above it that are missing, recording them.
make_folder() {
    local folder=$1
    [[ -d $folder ]] && return
    make_folder "$(dirname "$folder")"
    mkdir -p "$folder"
    record "$folder/"
}

# place <source> <destination>: copies a file or a bundle folder, replacing what was there.
place() {
    local source=$1 destination=$2
    make_folder "$(dirname "$destination")"
    rm -rf "$destination"
    cp -R "$source" "$destination"
    record "$destination"
    echo "installed $destination"
}

# A desktop entry's Exec value for a program path: quoted, with the characters the
# desktop entry format reserves escaped.
desktop_exec_value() {
    local path=$1
    path=${path//\\/\\\\\\\\}
    path=${path//\"/\\\\\"}
    path=${path//\`/\\\\\`}
    path=${path//\$/\\\\\$}
    path=${path//%/%%}
    printf '"%s"' "$path"
}

# The desktop entry starts the Standalone by its path: ~/.local/bin is not on every
# desktop's search path.
place_desktop_entry() {
    local source=$1 destination=$2 program=$3
    make_folder "$(dirname "$destination")"
    local exec_value
    exec_value=$(desktop_exec_value "$program")
    local line
    while IFS= read -r line; do
        case $line in
            Exec=Nubo*) printf 'Exec=%s%s\n' "$exec_value" "${line#Exec=Nubo}" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done <"$source" >"$destination"
    record "$destination"
    echo "installed $destination"
}

# install_for_user <build folder>: places the plug-ins, the Standalone, the renderer, the
# desktop entry, the icons and the host presets from a Release build.
install_for_user() {
    local build=$1
    local artefacts=$build/plugin/Nubo_artefacts/Release share=$build/share
    make_folder "$(dirname "$receipt")"
    place "$artefacts/VST3/Nubo.vst3" "$HOME/.vst3/Nubo.vst3"
    place "$artefacts/LV2/Nubo.lv2" "$HOME/.lv2/Nubo.lv2"
    place "$artefacts/Standalone/Nubo" "$HOME/.local/bin/Nubo"
    place "$build/tools/nubo-render" "$HOME/.local/bin/nubo-render"

    local file relative
    while IFS= read -r file; do
        relative=${file#"$share"/}
        case $relative in
            applications/*) place_desktop_entry "$file" "$(user_share_destination "$relative")" "$HOME/.local/bin/Nubo" ;;
            *) place "$file" "$(user_share_destination "$relative")" ;;
        esac
    done < <(find "$share" -type f | sort)
}

# Whether a receipt line names a place install_for_user puts files, or (with a trailing
# slash) a folder in the home, so that an edited receipt can't make uninstalling remove
# anything else. Folders are only ever removed when empty.
is_user_install_path() {
    local path=$1 root roots=("$HOME/.vst3/" "$HOME/.lv2/" "$HOME/.local/bin/" "$data_home/")
    [[ $path != *..* ]] || return 1
    [[ $path == */ ]] && roots=("$HOME/" "$data_home/")
    for root in "${roots[@]}"; do
        [[ $path == "$root"?* ]] && return 0
    done
    return 1
}

# uninstall_for_user: removes what the receipt lists, the folders last and only when they
# are empty, then the receipt. Files a user added next to Nubo's stay, with their folders.
uninstall_for_user() {
    if [[ ! -f $receipt ]]; then
        echo "Nothing to remove: Nubo is not installed for $(id -un) (no $receipt)."
        return 0
    fi
    local path folders
    mapfile -t folders < <(grep '/$' "$receipt" | sort -r)
    while IFS= read -r path; do
        if ! is_user_install_path "$path"; then
            echo "skipped $path: not a place Nubo installs to"
        elif [[ $path != */ && (-e $path || -L $path) ]]; then
            rm -rf -- "$path"
            echo "removed $path"
        fi
    done <"$receipt"
    rm -f -- "$receipt"
    rmdir -- "$(dirname "$receipt")" 2>/dev/null || true
    for path in "${folders[@]}"; do
        if is_user_install_path "$path" && rmdir -- "$path" 2>/dev/null; then
            echo "removed $path"
        fi
    done
}
