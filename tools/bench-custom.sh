#!/bin/sh
# Times the custom cleaners in a Wine prefix of its own: start-up with 100 and
# 1,000 ".pld" files, a registry tree rule's count and delete over 2,000 and
# 20,000 values (the delete beside Wine's "reg delete /f"), and the details
# of 1,000 and 10,000 rules, with the ratios.
#   tools/bench-custom.sh
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build custom_bench
bench_prefix bench-custom
# The start-up makes the tray icon, which wants a display.
xvfb-run -a tools/wine-run.sh "$prefix" build/win/tools/bench/custom_bench.exe
