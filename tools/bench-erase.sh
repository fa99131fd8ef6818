#!/bin/sh
# Overwrites and erases a tree of 1,000 files (256 MiB in all) with the
# program's recursive erase under Wine, and the same tree made again with
# `shred -n 1 --remove=unlink`, with a small C program that writes the same
# bytes with one fsync per file and unlinks (tools/bench/erase_floor.c, the
# floor), and with the floor's plain calls made through Wine (the floor in
# Wine). The program and both floors time themselves inside (Wine's start is
# not counted); shred is timed around its process from the moment the list of
# files is ready (a native start, a millisecond or two). Each run takes the sides
# in another order, and with a multiple of four runs each side takes each
# place equally often: the disk's speed drifts within a run. Median of RUNS
# runs for pattern 0 (0xFF) and pattern 1 (random).
#   tools/bench-erase.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
runs="${1:-8}"

. tools/bench/preamble.sh
bench_build erase_bench
bench_floor
bench_prefix bench-erase
tree="$(mktemp -d "$PWD/build/bench-tree.XXXXXX")"
model="$tree.model"
trap 'rm -rf "$tree" "$tree.list" "$model"; tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
trap 'exit 1' INT TERM
windows_tree="Z:$(printf '%s' "$tree" | tr / '\\')"

# 1,000 files of 268,435,456 bytes in all, made once and copied for each side.
mkdir -p "$model"
for folder in 0 1 2 3 4 5 6 7 8 9; do
  mkdir -p "$model/$folder"
  for file in $(seq 0 99); do
    head -c 268435 /dev/urandom >"$model/$folder/$file.bin"
  done
done
truncate -s +456 "$model/0/0.bin"

make_tree() {
  rm -rf "$tree"
  cp -a "$model" "$tree"
  sync
}

now() { date +%s.%N; }
check_empty() {
  left=$(find "$tree" -type f | wc -l)
  [ "$left" -eq 0 ] || { echo "$1 left $left files" >&2; exit 1; }
}

# Each side erases a fresh tree and adds its seconds to its list.
program() {
  line=$(tools/wine-run.sh "$prefix" build/win/tools/bench/erase_bench.exe "$windows_tree" "$pattern")
  echo "pattern $pattern, run $run, program: $line"
  ours="$ours ${line%% s*}"
}
floor() {
  seconds=$(find "$tree" -type f | "$floor" "$pattern")
  echo "pattern $pattern, run $run, fsync floor: $seconds s"
  floors="$floors $seconds"
}
wine_floor() {
  line=$(tools/wine-run.sh "$prefix" build/win/tools/bench/erase_bench.exe "$windows_tree" "$pattern" plain)
  echo "pattern $pattern, run $run, fsync floor in Wine: $line"
  wine_floors="$wine_floors ${line%% s*}"
}
shred_side() {
  find "$tree" -type f >"$tree.list"
  start=$(now)
  xargs -d '\n' -a "$tree.list" shred -n 1 --remove=unlink
  seconds=$(awk -v start="$start" -v end="$(now)" 'BEGIN { printf "%.3f", end - start }')
  echo "pattern $pattern, run $run, shred -n 1 --remove=unlink: $seconds s"
  shreds="$shreds $seconds"
}

sides="program floor wine_floor shred_side"
for pattern in 0 1; do
  ours="" floors="" wine_floors="" shreds=""
  order="$sides"
  for run in $(seq "$runs"); do
    for side in $order; do
      make_tree
      "$side"
      check_empty "$side"
    done
    order="${order#* } ${order%% *}"
  done
  program=$(bench_median "$ours")
  echo "BENCH|erase 256 MiB pattern $pattern vs fsync floor|$program|$(bench_median "$floors")|ratio<=1.3|$runs"
  echo "BENCH|erase 256 MiB pattern $pattern vs fsync floor in Wine|$program|$(bench_median "$wine_floors")|ratio<=1.3|$runs"
  echo "BENCH|erase 256 MiB pattern $pattern vs shred -n 1|$program|$(bench_median "$shreds")|ratio<=1.3|$runs"
done
