#!/bin/sh
# Commits 20,000 URL cache entries over 2,000 domains in a Wine prefix of its
# own, then times the cache cleaner's scan, its details view (also for 2,000
# and 20,000 domains, with their ratio) and its whole erase with overwriting,
# the cache folder's included. The erase's anchors, each on the same cache put
# back as it was: the fsync floor of the entries' files
# (tools/bench/erase_floor.c) plus the platform's DeleteUrlCacheEntryW of each
# entry and a plain deletion of what is left in the cache folder; and all of
# it by the platform's plain calls in Wine.
#   tools/bench-url-cache.sh [ENTRIES DOMAINS [RUNS]]   (RUNS of the erase: 3)
set -eu
cd "$(dirname "$0")/.."
. tools/bench/preamble.sh

entries="${1:-20000}" domains="${2:-2000}" runs="${3:-3}"
bench_build url_cache_bench browser_cleaners_bench
bench_floor
bench_prefix bench-url-cache
bench="$PWD/build/win/tools/bench"
# Both programs read their pages beside them.
in_prefix() { (cd "$bench" && "$OLDPWD/tools/wine-run.sh" "$prefix" "$@" | tr -d '\r'); }

in_prefix url_cache_bench.exe "$entries" "$domains"
# The cache as filled, put back before each erase: filling it takes minutes.
cache=$(find "$prefix/drive_c/users" -type d -name INetCache | head -n 1)
cp -a "$cache" "$prefix/cache-copy"
# Written out before each erase starts, so that no erase pays for another's
# writing.
put_back() { rm -rf "$cache" && cp -a "$prefix/cache-copy" "$cache" && sync; }

# Each side erases the cache put back as it was; each run takes the sides in
# another order, so that none always goes first.
program() {
  put_back
  line=$(in_prefix browser_cleaners_bench.exe erase IEFileCache)
  left=$(in_prefix browser_cleaners_bench.exe files IEFileCache | wc -l)
  echo "erase run $run: ${line%% *} s (erased, failed: ${line#* }; files left: $left)"
  ours="$ours ${line%% *}"
}
floor_side() {
  put_back
  floor_seconds=$(in_prefix browser_cleaners_bench.exe files IEFileCache | "$floor" 1)
  rest=$(in_prefix browser_cleaners_bench.exe rest IEFileCache)
  floors="$floors $(awk -v a="$floor_seconds" -v b="${rest%% *}" 'BEGIN { print a + b }')"
  echo "anchor run $run: fsync floor $floor_seconds s + finding, DeleteUrlCacheEntryW and" \
    "folder ${rest%% *} s"
}
plain_side() {
  put_back
  plain=$(in_prefix browser_cleaners_bench.exe plain IEFileCache)
  plains="$plains ${plain%% *}"
  echo "anchor run $run: plain calls in Wine ${plain%% *} s"
}

ours="" floors="" plains=""
order="program floor_side plain_side"
for run in $(seq "$runs"); do
  for side in $order; do "$side"; done
  order="${order#* } ${order%% *}"
done
ours=$(bench_median "$ours")
echo "BENCH|cache erase $entries entries vs fsync floor|$ours|$(bench_median "$floors")|ratio<=1.3|$runs"
echo "BENCH|cache erase $entries entries vs plain calls in Wine|$ours|$(bench_median "$plains")|ratio<=1.3|$runs"
