# shellcheck shell=bash
# Sourced by the set-up and install scripts: the few steps that need root, and how this
# user gets to run them. A step runs directly for root, through sudo where sudo is
# installed, and otherwise (or when sudo refuses) is printed as the exact commands a
# root user has to run, so that everything else can still be done per user.

# Returned by a step that was printed for root to run instead of being run.
readonly root_step_deferred=3

# shellcheck disable=SC2034 # used by the scripts that source this file
readonly preset_folder=/opt/Ostrel/Presets/Nubo

# root_access: "root" when running as root, "sudo" when sudo is installed, else "none".
root_access() {
    if [[ $(id -u) -eq 0 ]]; then
        echo root
    elif command -v sudo >/dev/null 2>&1; then
        echo sudo
    else
        echo none
    fi
}

print_root_commands() {
    echo "As root, run:"
    printf '    %s\n' "$@"
}

# as_root <access> <command line>...: runs each command line (sh syntax) with root
# rights. With access "none", or when sudo fails, prints the command lines instead and
# returns $root_step_deferred.
as_root() {
    local access=$1 line
    shift
    local runner=()
    case $access in
        root) ;;
        sudo) runner=(sudo) ;;
        *)
            print_root_commands "$@"
            return "$root_step_deferred"
            ;;
    esac
    for line in "$@"; do
        if ! "${runner[@]}" sh -c "$line"; then
            [[ $access == sudo ]] || return 1
            echo "sudo could not run: $line"
            print_root_commands "$@"
            return "$root_step_deferred"
        fi
    done
}

# apt_install_commands <package>...: the commands that install Debian packages.
apt_install_commands() {
    echo "apt-get update -qq"
    echo "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $*"
}

# preset_folder_commands <folder>: the commands that make the shared preset folder, two
# levels below a parent such as /opt: reachable by everyone, writable by everyone and
# sticky, so that nobody can delete another user's presets.
preset_folder_commands() {
    local folder=$1
    local company
    company=$(dirname "$(dirname "$folder")")
    printf 'install -d -m 755 %q %q\n' "$company" "$(dirname "$folder")"
    printf 'install -d -m 1777 %q\n' "$folder"
}

# preset_folder_state <folder>: "ok" when it is as preset_folder_commands leaves it,
# "absent" when it does not exist, otherwise "wrong-mode".
preset_folder_state() {
    local folder=$1
    if [[ ! -e $folder ]]; then
        echo absent
    elif [[ -d $folder && $(stat -c %a "$(dirname "$(dirname "$folder")")" "$(dirname "$folder")" "$folder" |
        tr '\n' ' ') == "755 755 1777 " ]]; then
        echo ok
    else
        echo wrong-mode
    fi
}

# ensure_preset_folder <folder> <access>: creates or repairs the shared preset folder
# only when it is absent or its mode is wrong. Returns 0 when the folder is in place,
# $root_step_deferred when a root user has to run the printed commands.
ensure_preset_folder() {
    local folder=$1 access=$2 state
    state=$(preset_folder_state "$folder")
    if [[ $state != ok ]]; then
        local commands
        mapfile -t commands < <(preset_folder_commands "$folder")
        local problem="is missing"
        [[ $state == absent ]] || problem="has the wrong mode"
        echo "The shared preset folder $folder $problem: setting it up needs root."
        as_root "$access" "${commands[@]}" || return
    fi
    echo "preset folder $folder (shared, sticky)"
}
