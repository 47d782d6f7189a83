#!/bin/bash
# The installed program, started as a new user starts it: from the PATH, with
# a brand-new home folder, in a folder that is neither the build tree nor the
# install prefix. It must show its main window and no error box, find its
# help, and have made the user's Quillet folder; and everything it loads must
# come from the install prefix, not from the build tree. The installed
# command processor finds its system programs there too.
#   installed_program_test.sh <build-dir>
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
. "$(dirname "$0")/common.sh" "$1"

program_pid=
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

install_into_prefix
home="$scratch/home"
work="$scratch/work"
mkdir -p "$home" "$work"
printf '/* a procedure */\r\nsay "hello"\r\n' > "$work/my proc.cmd"

# As a desktop session starts a program: no settings of ours in the
# environment, the install prefix on the PATH, and the X display (and, in the
# sanitizer build, the sanitizers' options).
start_quillet() {  # <program> [argument...]
    (cd "$work" && exec env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" \
        ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} XDG_RUNTIME_DIR="$scratch" LANG=C.UTF-8 \
        ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@") > "$scratch/program.log" 2>&1 &
    program_pid=$!
}

# Polls for a visible window of the program whose title matches, and prints
# its id; a program that ends meanwhile fails at once.
wait_for_window() {  # <title regex>
    local deadline=$((SECONDS + 60)) id
    until id=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
        kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ] ||
            { cat "$scratch/program.log" >&2; fail "no window titled /$1/ appeared"; }
        sleep 0.1
    done
    echo "$id"
}

# The titles of all the program's visible windows, an untitled message box's
# too.
visible_titles() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$program_pid" --name '' 2>/dev/null); do
        xdotool getwindowname "$id"
    done | sort
}

press() {  # <window> <key>
    xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers "$2"
}

wait_for_exit() {
    timeout 60 tail --pid="$program_pid" -f /dev/null || fail "the program did not end"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" = 0 ] || { cat "$scratch/program.log" >&2; fail "the program ended with status $status"; }
}

# Every file the program has mapped that belongs to Quillet comes from the
# install prefix.
check_loaded_from_prefix() {
    local maps="/proc/$program_pid/maps"
    [ "$(readlink -f "/proc/$program_pid/exe")" = "$(readlink -f "$prefix/lib/quillet/quillet")" ] ||
        fail "the running program is $(readlink -f "/proc/$program_pid/exe"), not the installed one"
    for library in libpmplatform.so BPMCC.so; do
        grep -q " $(readlink -f "$prefix/lib/quillet/$library")\$" "$maps" ||
            fail "$library was not loaded from $prefix/lib/quillet"
    done
    if grep -F "$build/" "$maps"; then fail "the installed program loaded files of the build tree"; fi
}

# The installed command processor runs RexxTry, its neighbour in the system
# folder, with Regina, from another folder.
answer=$(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$prefix/lib/quillet/system/cmd.exe" /C rexxtry.cmd 'say 6*7')
[ "$answer" = 42 ] || fail "the installed cmd.exe /C rexxtry.cmd said '$answer'"

# A new user starts "quillet" from the PATH with a procedure to open.
start_quillet quillet "my proc.cmd"
main=$(wait_for_window '^Quillet for OS/2 - ')
[ "$(xdotool getwindowname "$main")" = "Quillet for OS/2 - ${work^^}/MY PROC.CMD" ] ||
    fail "the main window's title is '$(xdotool getwindowname "$main")'"
check_loaded_from_prefix
# F1 is handled only once start-up is over, so the help window's appearance
# also means every start-up message box would have shown by now.
press "$main" F1
wait_for_window '^Quillet Help' > /dev/null
titles=$(visible_titles)
[ "$titles" = "$(printf '%s\n' "Quillet Help" "Quillet for OS/2 - ${work^^}/MY PROC.CMD" | sort)" ] ||
    fail "unexpected windows: $titles"

folder="$home/.config/quillet"
[ -d "$folder" ] || fail "the user's Quillet folder was not made"
cmp -s "$folder/QUILLET.HLP" "$prefix/share/quillet/QUILLET.HLP" || fail "the help library is not in $folder"
grep -qF "Directory = \"$folder\"" "$home/.config/pm/user.ini" ||
    fail "the user profile does not name $folder: $(cat "$home/.config/pm/user.ini")"

press "$main" alt+x
wait_for_exit

# The program in the private folder, started by itself for a user whose
# folder lacks the help library, finds the installed one.
rm "$folder/QUILLET.HLP"
start_quillet "$prefix/lib/quillet/quillet"
main=$(wait_for_window '^Quillet for OS/2 - ')
press "$main" F1
wait_for_window '^Quillet Help' > /dev/null
[ "$(visible_titles | wc -l)" = 2 ] || fail "unexpected windows: $(visible_titles)"
[ ! -e "$folder/QUILLET.HLP" ] || fail "the program itself installed the help library"
press "$main" alt+x
wait_for_exit
echo "PASS"
