#!/usr/bin/env bash
# The decisions the set-up and install scripts take about root, as tables: who runs the
# step (root itself, sudo, or nobody: the commands are printed), for every kind of user
# and machine. The user and machine are faked by programs put first on the PATH: `id`
# answers a user id, `sudo` logs and runs its command (or refuses, as for a user who
# may not use it), `apt-get` and `dpkg-query` log and answer from a list of packages,
# `stat` can report the shared preset folder's mode wrong.
#
# Usage: tests/scripts/root-steps-test.sh <Release build folder>
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
source "$repo/tests/support/shell-checks.sh"

# A bin folder with every program of the machine but sudo, and the fakes on top.
tools=$work/tools
mkdir -p "$tools"
declare -A linked=([sudo]=1)
programs=()
for program in /usr/local/bin/* /usr/bin/* /bin/*; do
    [[ -n ${linked[${program##*/}]:-} ]] && continue
    linked[${program##*/}]=1
    programs+=("$program")
done
ln -s -t "$tools" "${programs[@]}"
fakes=$work/fakes
mkdir -p "$fakes/sudo" "$fakes/common"
cat >"$fakes/common/id" <<'EOF'
#!/bin/sh
case $1 in -u) echo "$FAKE_UID" ;; -un) echo tester ;; *) exec /usr/bin/id "$@" ;; esac
EOF
cat >"$fakes/sudo/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$FAKE_LOG"
if [ "$FAKE_SUDO" = refuses ]; then echo "tester is not in the sudoers file." >&2; exit 1; fi
exec "$@"
EOF
cat >"$fakes/common/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
EOF
cat >"$fakes/common/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
case " $FAKE_MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
EOF
chmod +x "$fakes"/*/*

# in_situation <situation> <command...>: runs the command as the user and machine of a
# situation: root, sudo (a user with sudo), refused (sudo refuses the user), none (no sudo).
in_situation() {
    local situation=$1
    shift
    local uid=1000 sudo_folder=$fakes/sudo sudo_mode=runs
    case $situation in
        root) uid=0 ;;
        refused) sudo_mode=refuses ;;
        none) sudo_folder=$work/no-sudo ;;
    esac
    : >"$work/log"
    FAKE_UID=$uid FAKE_SUDO=$sudo_mode FAKE_LOG=$work/log PATH="$fakes/common:$sudo_folder:$tools" "$@"
}

# --- Who gets root: the user id and whether sudo is installed.
while read -r situation expected; do
    check "root_access as $situation" "$expected" \
        "$(in_situation "$situation" bash -c "source '$repo/scripts/lib/root.sh'; root_access")"
done <<'EOF'
root root
sudo sudo
refused sudo
none none
EOF

# --- The shared preset folder: each situation against a folder in place, absent, or
# with the wrong mode. "sudo" in the log column means the step went through sudo;
# "printed" means the commands were printed and the step deferred (status 3).
folder_in() {
    local base=$1 state=$2
    case $state in
        ok) install -d -m 755 "$base/Ostrel" "$base/Ostrel/Presets" && install -d -m 1777 "$base/Ostrel/Presets/Nubo" ;;
        wrong-mode) install -d -m 755 "$base/Ostrel" "$base/Ostrel/Presets" "$base/Ostrel/Presets/Nubo" ;;
    esac
}

while read -r situation before status through after; do
    base=$work/opt-$situation-$before
    folder=$base/Ostrel/Presets/Nubo
    mkdir -p "$base"
    folder_in "$base" "$before"
    output=$(in_situation "$situation" bash -c \
        "source '$repo/scripts/lib/root.sh'; ensure_preset_folder '$folder' \"\$(root_access)\"" 2>&1)
    actual_status=$?
    actual_through=direct
    grep -q '^sudo ' "$work/log" && actual_through=sudo
    [[ $output == *"As root, run:"* ]] && actual_through+=+printed
    [[ $before == ok ]] && [[ ! -s $work/log ]] && [[ $output != *"As root"* ]] && actual_through=nothing
    row="$situation, folder $before"
    check "$row: status" "$status" "$actual_status"
    check "$row: how the step ran" "$through" "$actual_through"
    check "$row: folder after" "$after" "$(bash -c "source '$repo/scripts/lib/root.sh'; preset_folder_state '$folder'")"
    if [[ $actual_through == *printed ]]; then
        expected_commands=$(bash -c "source '$repo/scripts/lib/root.sh'; preset_folder_commands '$folder'" |
            sed 's/^/    /')
        check "$row: the printed commands are the step's" "$expected_commands" "$(grep '^    ' <<<"$output")"
    fi
done <<'EOF'
root    ok          0 nothing        ok
root    absent      0 direct         ok
root    wrong-mode  0 direct         ok
sudo    ok          0 nothing        ok
sudo    absent      0 sudo           ok
sudo    wrong-mode  0 sudo           ok
refused ok          0 nothing        ok
refused absent      3 sudo+printed   absent
refused wrong-mode  3 sudo+printed   wrong-mode
none    ok          0 nothing        ok
none    absent      3 direct+printed absent
none    wrong-mode  3 direct+printed wrong-mode
EOF

# The printed commands, run as they are printed, set the folder up.
folder=$work/opt-printed/Ostrel/Presets/Nubo
mkdir -p "$work/opt-printed"
output=$(in_situation none bash -c "source '$repo/scripts/lib/root.sh'; ensure_preset_folder '$folder' none")
sh -c "$(grep '^    ' <<<"$output")"
check "the printed commands set the folder up" ok \
    "$(bash -c "source '$repo/scripts/lib/root.sh'; preset_folder_state '$folder'")"

# --- scripts/setup: each situation with every package installed, or two missing. It
# must not ask for root when nothing is missing, install only what is missing, and stop
# with the commands printed where it can't get root.
while read -r situation status missing; do
    output=$(FAKE_MISSING=$missing in_situation "$situation" "$repo/scripts/setup" 2>&1)
    actual_status=$?
    row="setup as $situation, missing '$missing'"
    installs=$missing
    ((status == 0)) || installs=""
    check "$row: status" "$status" "$actual_status"
    check "$row: packages installed" "$installs" \
        "$(sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$work/log")"
    if ((status != 0)); then
        check "$row: prints the install command for root" \
            "    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing" \
            "$(grep '^    DEBIAN_FRONTEND' <<<"$output")"
    fi
    check "$row: sudo only for apt-get" "" "$(grep '^sudo ' "$work/log" | grep -v ' apt-get ')"
done <<'EOF'
root    0
root    0 xauth jackd2
sudo    0
sudo    0 xauth jackd2
refused 0
refused 1 xauth jackd2
none    0
none    1 xauth jackd2
EOF

# --- A user whose packages root must install is told to run again the command they ran.
for command in setup install test package; do
    output=$(FAKE_MISSING="xauth" in_situation none "$repo/scripts/$command" 2>&1)
    check "scripts/$command without root, a package missing: names itself" \
        "setup: then run scripts/$command again." "$(grep '^setup: then run' <<<"$output")"
done

# --- scripts/install as a user without sudo where the shared preset folder's mode is
# wrong: everything per user is installed, the commands for root are printed, and the
# install ends with a warning and success.
mkdir -p "$fakes/wrong-mode" "$work/install-home"
printf '#!/bin/sh\nfor file; do echo 700; done\n' >"$fakes/wrong-mode/stat"
chmod +x "$fakes/wrong-mode/stat"
output=$(HOME=$work/install-home XDG_DATA_HOME="" in_situation none \
    env PATH="$fakes/wrong-mode:$fakes/common:$tools" "$repo/scripts/install" --files-only "$build" 2>&1)
check "install without root, folder mode wrong: status" 0 "$?"
check "install without root, folder mode wrong: prints the commands for root" \
    "$(bash -c "source '$repo/scripts/lib/root.sh'; preset_folder_commands \"\$preset_folder\"" | sed 's/^/    /')" \
    "$(grep '^    install -d' <<<"$output")"
[[ $output == *"WARNING: Nubo is installed, but the shared preset folder"* ]] ||
    fail "install without root, folder mode wrong: no warning at the end: $output"
[[ $output == *"the presets you save go to your own folder $work/install-home/.local/share/Ostrel/Presets/Nubo"$'\n'"until a root user runs the commands above."* ]] ||
    fail "install without root, folder mode wrong: the warning does not name the personal preset folder: $output"
[[ -x $work/install-home/.local/bin/Nubo ]] || fail "install without root, folder mode wrong: installed nothing"

finish "all root step decisions as expected"
