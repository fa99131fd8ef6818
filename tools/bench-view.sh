#!/bin/sh
# Benchmark of the view: tables of 2,000 to 20,000 rows set as inner HTML and
# delivered to the browser (tests/bench/view_table.bench.mjs). Builds first;
# runs under Wine in the build's test prefix and Xvfb.
#   bench-view.sh trace   where the time goes instead, from a Chromium trace
#                         (tests/bench/view_trace.bench.mjs)
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
[ -n "${QE_BENCH_BUILT:-}" ] || tools/build.sh win
prefix="$PWD/build/win/wineprefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix"
export QE_TEST_APP="$PWD/build/win/e2e-app/view_test_app.exe"
script=tests/bench/view_table.bench.mjs
[ "${1:-}" != "trace" ] || script=tests/bench/view_trace.bench.mjs
xvfb-run -a node "$script"
tools/wine-run.sh --stop "$prefix"
