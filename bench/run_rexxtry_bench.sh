#!/bin/sh
# Runs the RexxTry benchmark: the console's round trip of "say 1+1" beside
# regina running the same statement, under Qt's offscreen platform.
#   bench/run_rexxtry_bench.sh [build folder] [rounds]
set -e
build=${1:-build}
rounds=${2:-60}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$build/bin/rexxtry_bench" "$rounds"
