#!/bin/sh
# Runs the edit control benchmark, one size per process so that each peak
# memory figure is that size's alone. Needs vim (Debian package "vim") and sed.
#   bench/run_mle_bench.sh [build folder]
set -e
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bin/mle_bench" --baseline
"$build/bin/mle_bench" 10
"$build/bin/mle_bench" 50
