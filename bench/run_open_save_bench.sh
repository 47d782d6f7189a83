#!/bin/sh
# Runs the open and save benchmark: the program started with a 10 MB and a
# 50 MB procedure until its first paint, then Save, beside vim, cp and dd.
# The program runs under Xvfb (through xvfb-run) unless a display or a Qt
# platform is already given; without Xvfb it falls back to Qt's offscreen
# platform, which paints too. Needs vim, cmp, dd and /usr/bin/time.
#   bench/run_open_save_bench.sh [build folder] [sizes in MB ...]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 10 50
bench="$build/bin/open_save_bench"
if [ -n "$DISPLAY" ] || [ -n "$QT_QPA_PLATFORM" ]; then
    exec "$bench" --baseline "$@"
elif command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --baseline "$@"
else
    export QT_QPA_PLATFORM=offscreen
    exec "$bench" --baseline "$@"
fi
