#!/bin/sh
# Times every cleaner's details view and report, from the cleaner's render
# into the in-process page to the text sent to the browser, for 2,000 and
# 20,000 synthetic rows, in a Wine prefix of its own. The recycle bin shows
# one row per fixed drive of the machine and the Netscape cache one totals
# row: theirs are single figures.
# Each size of each cleaner renders in a process of its own, neither
# inheriting the heap the other left, the two taking turns render by render
# so that both see the same load of the machine: four such pairs a cleaner,
# the small one going first, then the large, the large, the small. Each figure
# is the median of every render of its size.
#   tools/bench-views.sh [RUNS] [CLEANER]   (default 40 renders a size, every cleaner)
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build views_bench
bench_prefix bench-views
trap 'exit 1' INT TERM

runs=${1:-40}
renders=$(((runs + 3) / 4))
views() { tools/wine-run.sh "$prefix" build/win/tools/bench/views_bench.exe "$@" </dev/null; }
# ROWS PARTNER first|second: one process of a pair; its lines are
# "VIEW|<measurement>|grows|fixed| <seconds>...".
render() { views "$1" "$renders" "$cleaner" "$2" "$3"; }
samples="$prefix/view-samples.txt"
: >"$samples"
if [ -n "${2:-}" ]; then echo "$2"; else views list | tr -d '\r'; fi >"$prefix/view-cleaners.txt"
while IFS= read -r cleaner; do
  bench_pairs render 2000 20000 >"$prefix/view-pairs.txt"
  sed -n 's/^\([0-9]*\)|VIEW|/\1|/p' "$prefix/view-pairs.txt" >>"$samples"
done <"$prefix/view-cleaners.txt"

awk -F'|' -v small=2000 -v large=20000 '
function median(list,    values, count, i, j, value) {
  count = split(list, values, " ")
  for (i = 2; i <= count; ++i) {
    value = values[i]
    for (j = i - 1; j >= 1 && values[j] + 0 > value + 0; --j) values[j + 1] = values[j]
    values[j + 1] = value
  }
  spread = sprintf("%.4f..%.4f", values[1], values[count])
  samples = count
  if (count % 2) return values[(count + 1) / 2]
  return (values[count / 2] + values[count / 2 + 1]) / 2
}
{
  if (!(($2) in kind)) { order[++names] = $2; kind[$2] = $3 }
  seconds[$1, $2] = seconds[$1, $2] " " $4
}
END {
  for (n = 1; n <= names; ++n) {
    name = order[n]
    big = median(seconds[large, name]); big_spread = spread
    if (kind[name] == "fixed") {
      printf "%s: %d renders of %d rows, %s s\n", name, samples, large, big_spread
      printf "BENCH|%s (fixed rows)|%.4f|-|value<=0.05|%d\n", name, big, samples
      continue
    }
    little = median(seconds[small, name])
    printf "%s: %d renders a size, %d rows %s s, %d rows %s s\n", name, samples, small, spread, large, big_spread
    printf "BENCH|%s, %d vs %d rows|%.4f|%.4f|ratio<=11|%d\n", name, large, small, big, little, samples
  }
}' "$samples"
