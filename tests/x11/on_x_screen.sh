#!/bin/sh
# Runs a test program on an X screen of its own: a fresh 1024x768 Xvfb server
# with openbox managing the windows, so that frames have title bars and the
# placement a window manager gives them. Listing the tests needs no screen.
# The program's exit status is this script's.
set -eu

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

work=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb writes its display number to the pipe once it accepts clients.
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r display <"$work/ready"
DISPLAY=":$display"
export DISPLAY

# openbox starts the program once it manages the screen, and ends when the
# program has ended and told it so.
printf '%s\n' "$@" >"$work/command"
cat >"$work/run.sh" <<'RUN'
#!/bin/sh
work=$(dirname "$0")
set --
while IFS= read -r argument; do set -- "$@" "$argument"; done <"$work/command"
status=0
"$@" >"$work/output" 2>&1 || status=$?
echo "$status" >"$work/status"
openbox --exit
RUN
chmod +x "$work/run.sh"
HOME="$work" openbox --startup "$work/run.sh" >"$work/openbox.log" 2>&1 || true

if [ -f "$work/output" ]; then cat "$work/output"; fi
if [ ! -s "$work/status" ]; then
    echo "on_x_screen.sh: the test program did not run" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
exit "$(cat "$work/status")"
