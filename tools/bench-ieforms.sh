#!/bin/sh
# Times the form AutoComplete cleaner's access take-over, scan and clear on
# locked trees of 2,000 and 20,000 entries in a Wine prefix of its own, with
# the growth of each.
#   tools/bench-ieforms.sh
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build ie_forms_bench
bench_prefix bench-ieforms
tools/wine-run.sh "$prefix" build/win/tools/bench/ie_forms_bench.exe
