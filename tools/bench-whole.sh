#!/bin/sh
# Benchmark of the whole program on a sample machine (tests/bench/whole.bench.mjs),
# in a Wine prefix of its own under Xvfb: start-up with every cleaner loaded,
# the scan of the sample scaled 500 times against 50 times, without the
# messenger cleaner's fixed pause, and the memory after the larger scan.
#   tools/bench-whole.sh
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
[ -n "${QE_BENCH_BUILT:-}" ] || tools/build.sh win
prefix="$PWD/build/bench-whole-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix"
export QE_PROGRAM="$PWD/build/win/bin/QuentorErase.exe"
export QE_PROBE="$PWD/build/win/e2e-app/e2e_probe.exe"
xvfb-run -a node tests/bench/whole.bench.mjs
