#!/bin/sh
# Times a click on a header cell of a details table of 2,000 and of 20,000
# rows (tools/bench/sort_bench.cpp): the sort and the table's text for the
# view, in a Wine prefix of its own. The two sizes run in processes of their
# own taking turns click by click, four pairs of processes; each figure is
# the median of every click of its size.
#   tools/bench-sort.sh [RUNS]   (default 8 clicks a size)
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build sort_bench
bench_prefix bench-sort
trap 'exit 1' INT TERM

runs=${1:-8}
clicks=$(((runs + 3) / 4))
click() {
  tools/wine-run.sh "$prefix" build/win/tools/bench/sort_bench.exe "$1" "$clicks" "$2" "$3" </dev/null
}
bench_pairs click 2000 20000 >"$prefix/sort-pairs.txt"
small=$(sed -n 's/^2000|SORT|//p' "$prefix/sort-pairs.txt" | tr '\n' ' ')
large=$(sed -n 's/^20000|SORT|//p' "$prefix/sort-pairs.txt" | tr '\n' ' ')
count=$(printf '%s\n' $large | wc -l)
echo "2000 rows: $small"
echo "20000 rows: $large"
small=$(bench_median "$small")
large=$(bench_median "$large")
echo "BENCH|details table sorted by a header click, 20000 rows|$large|-|value<=0.5|$count"
echo "BENCH|details table sorted by a header click, 20000 vs 2000 rows|$large|$small|ratio<=12|$count"
