#!/bin/sh
# The eight browser cleaners' scans and erases on the sample machine scaled
# tenfold, in a Wine prefix of its own, each beside the platform's own plain
# calls on the same data (tests/bench/sample_browsers.bench.mjs).
#   tools/bench-sample-browsers.sh [RUNS]   7 by default
set -eu
cd "$(dirname "$0")/.."
. tools/bench/preamble.sh

bench_build browser_cleaners_bench e2e_probe
bench_floor
bench_prefix bench-sample-browsers
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix" QE_FLOOR="$floor"
export QE_PROBE="$PWD/build/win/e2e-app/e2e_probe.exe"
export QE_BENCH="$PWD/build/win/tools/bench/browser_cleaners_bench.exe"
export QE_BENCH_RUNS="${1:-7}"
node tests/bench/sample_browsers.bench.mjs
