#!/bin/sh
# Times the Netscape cookies cleaner's scan, details view and rewrite at
# 20,000 and 200,000 lines (2,000 and 20,000 domains) and the history scan at
# 10 and 100 MB, in a Wine prefix of its own; prints the ratios.
#   tools/bench-netscape.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build netscape_bench
bench_prefix bench-netscape
tools/wine-run.sh "$prefix" build/win/tools/bench/netscape_bench.exe "$@"
