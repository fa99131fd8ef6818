#!/bin/sh
# Benchmark of the view: a 10,000-row table set as inner HTML and delivered to
# the browser (tests/bench/view_table.bench.mjs). Builds first; runs under Wine
# in the build's test prefix and Xvfb.
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
[ -n "${QE_BENCH_BUILT:-}" ] || tools/build.sh win
prefix="$PWD/build/win/wineprefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix"
export QE_TEST_APP="$PWD/build/win/e2e-app/view_test_app.exe"
xvfb-run -a node tests/bench/view_table.bench.mjs
tools/wine-run.sh --stop "$prefix"
