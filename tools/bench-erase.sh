#!/bin/sh
# Overwrites and erases a tree of 1,000 files (256 MiB in all) with the
# program's recursive erase under Wine, and the same tree made again with
# `shred -n 1 --remove=unlink` and with a small C program that writes the same
# bytes with one fsync per file and unlinks (tools/bench/erase_floor.c, the
# floor). The program and the floor time themselves inside (Wine's start is
# not counted); shred is timed around its process. Median of RUNS runs for
# pattern 0 (0xFF) and pattern 1 (random).
#   tools/bench-erase.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
runs="${1:-3}"

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
if [ -z "${QE_BENCH_BUILT:-}" ]; then
  cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
  cmake --build build/win --target erase_bench >/dev/null
fi
floor="$PWD/build/erase_floor"
cc -O2 -o "$floor" tools/bench/erase_floor.c

prefix="$PWD/build/bench-prefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
tree="$(mktemp -d "$PWD/build/bench-tree.XXXXXX")"
trap 'rm -rf "$tree"; tools/wine-run.sh --stop "$prefix"' EXIT
windows_tree="Z:$(printf '%s' "$tree" | tr / '\\')"

make_tree() {
  rm -rf "$tree"
  mkdir -p "$tree"
  for folder in 0 1 2 3 4 5 6 7 8 9; do
    mkdir -p "$tree/$folder"
    for file in $(seq 0 99); do
      head -c 268435 /dev/urandom >"$tree/$folder/$file.bin"
    done
  done
  truncate -s +456 "$tree/0/0.bin"  # 1,000 files of 268,435,456 bytes in all
  sync
}

now() { date +%s.%N; }
# The median of the words of $1.
median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
check_empty() {
  left=$(find "$tree" -type f | wc -l)
  [ "$left" -eq 0 ] || { echo "$1 left $left files" >&2; exit 1; }
}

for pattern in 0 1; do
  ours="" floors="" shreds=""
  for run in $(seq "$runs"); do
    make_tree
    line=$(tools/wine-run.sh "$prefix" build/win/tools/bench/erase_bench.exe "$windows_tree" "$pattern")
    echo "pattern $pattern, run $run, program: $line"
    check_empty program
    ours="$ours ${line%% s*}"

    make_tree
    seconds=$(find "$tree" -type f | "$floor" "$pattern")
    echo "pattern $pattern, run $run, fsync floor: $seconds s"
    check_empty floor
    floors="$floors $seconds"

    make_tree
    start=$(now)
    find "$tree" -type f -exec shred -n 1 --remove=unlink {} +
    seconds=$(awk -v start="$start" -v end="$(now)" 'BEGIN { printf "%.3f", end - start }')
    echo "pattern $pattern, run $run, shred -n 1 --remove=unlink: $seconds s"
    shreds="$shreds $seconds"
  done
  program=$(median "$ours")
  echo "BENCH|erase 256 MiB pattern $pattern vs fsync floor|$program|$(median "$floors")|ratio<=1.3|$runs"
  echo "BENCH|erase 256 MiB pattern $pattern vs shred -n 1|$program|$(median "$shreds")|ratio<=1.3|$runs"
done
