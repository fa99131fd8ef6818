#!/bin/sh
# Times the cookie cleaner's details view, with the list flags, for 2,000 and
# 20,000 cookie domains against 20,000-line black and white lists, in a Wine
# prefix of its own, and prints the ratio of the two.
#   tools/bench-iecookies.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build iecookies_bench
bench_prefix bench-iecookies
tools/wine-run.sh "$prefix" build/win/tools/bench/iecookies_bench.exe "$@"
