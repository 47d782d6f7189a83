#!/bin/sh
# Runs the open and save benchmark: start-up beside a bare Qt window holding a
# QScintilla editor; the program opening procedures of 1, 10, 50, 100 and
# 1024 MB to its first frame beside vim; Save of 10 and 50 MB beside cp and
# sync; one line of 100 MB. The program runs under Xvfb (through xvfb-run)
# unless a display or a Qt platform is already given; without Xvfb it falls
# back to Qt's offscreen platform. Needs vim, cmp and /usr/bin/time.
#   bench/run_open_save_bench.sh [build folder] [bench arguments ...]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- --baseline 1 10 50 100 1024 --long-line 100
bench="$build/bin/open_save_bench"
if [ -n "$DISPLAY" ] || [ -n "$QT_QPA_PLATFORM" ]; then
    exec "$bench" "$@"
elif command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$bench" "$@"
else
    export QT_QPA_PLATFORM=offscreen
    exec "$bench" "$@"
fi
