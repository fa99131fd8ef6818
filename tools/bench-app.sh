#!/bin/sh
# Benchmark of the program (tests/bench/app.bench.mjs): start-up time to the
# welcome page, warm and cold, beside a trivial program's start
# (tools/bench/trivial_window.cpp), and memory after a scan of 20,000 Internet
# Explorer cache entries. Builds first; runs under Wine in the build's test
# prefix and Xvfb.
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
[ -n "${QE_BENCH_BUILT:-}" ] || tools/build.sh win
prefix="$PWD/build/win/wineprefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix"
export QE_PROGRAM="$PWD/build/win/bin/QuentorErase.exe"
export QE_PROBE="$PWD/build/win/e2e-app/e2e_probe.exe"
export QE_TRIVIAL="$PWD/build/win/tools/bench/trivial_window.exe"
xvfb-run -a node tests/bench/app.bench.mjs
tools/wine-run.sh --stop "$prefix"
