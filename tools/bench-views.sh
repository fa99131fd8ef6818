#!/bin/sh
# Times every cleaner's details view and report, from the cleaner's render
# into the in-process page to the text sent to the browser, for 2,000 and
# 20,000 synthetic rows, in a Wine prefix of its own. The recycle bin shows
# one row per fixed drive of the machine and the Netscape cache one totals
# row: theirs are single figures.
#   tools/bench-views.sh [RUNS] [CLEANER]   (default 11 runs, every cleaner)
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build views_bench
bench_prefix bench-views
trap 'exit 1' INT TERM
tools/wine-run.sh "$prefix" build/win/tools/bench/views_bench.exe "$@"
