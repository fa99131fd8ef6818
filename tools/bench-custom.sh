#!/bin/sh
# Times the custom cleaners in a Wine prefix of its own: start-up with 100 and
# 1,000 ".pld" files, a registry tree rule's count and delete over 2,000 and
# 20,000 values (the delete beside RegDeleteTreeW in the same process, what
# "reg delete /f" does without a process start), and the details of 1,000
# and 10,000 rules (twelve renders a size in two processes taking turns), with
# the ratios.
#   tools/bench-custom.sh
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build custom_bench
bench_prefix bench-custom
# The start-up makes the tray icon, which wants a display.
xvfb-run -a tools/wine-run.sh "$prefix" build/win/tools/bench/custom_bench.exe

# The details of 1,000 and 10,000 rules, each in a process of its own, the two
# taking turns render by render; the medians of twelve renders a size.
details() { tools/wine-run.sh "$prefix" build/win/tools/bench/custom_bench.exe details "$1" 3 "$2" "$3" </dev/null; }
bench_pairs details 1000 10000 >"$prefix/details-pairs.txt"
cat "$prefix/details-pairs.txt"
rules() { sed -n "s/^$1|DETAILS|//p" "$prefix/details-pairs.txt" | tr ' ' '\n' | grep . | bench_median; }
echo "BENCH|custom details, 10000 vs 1000 rules (s)|$(rules 10000)|$(rules 1000)|ratio<=15|12"
