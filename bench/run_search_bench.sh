#!/bin/sh
# Runs the search and replace benchmark: Change All beside sed at 10 and
# 50 MB, the Change All loop with its question, and the clipboard at 10 MB.
# It runs on an X server, so that the clipboard is the desktop's: the display
# given, or Xvfb through xvfb-run; without either, on Qt's offscreen platform
# (then the paste of another program's text is not measured). Needs sed and
# xclip.
#   bench/run_search_bench.sh [build folder] [--quick]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bin/search_bench"
if [ -n "$DISPLAY" ]; then
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb} exec "$bench" "$@"
elif command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$bench" "$@"
else
    QT_QPA_PLATFORM=offscreen exec "$bench" "$@"
fi
