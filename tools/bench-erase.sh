#!/bin/sh
# Overwrites and erases a tree of 1,000 files (256 MiB in all) with the
# program's recursive erase under Wine, then the same tree made again with
# `shred -n 1 -u`, and prints both times.
#   tools/bench-erase.sh [PATTERN]   overwrite pattern: 0 (0xFF, default) or 1 (random)
set -eu
cd "$(dirname "$0")/.."
pattern="${1:-0}"

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target erase_bench >/dev/null

prefix="$PWD/build/bench-prefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
tree="$(mktemp -d "$PWD/build/bench-tree.XXXXXX")"
trap 'rm -rf "$tree"; tools/wine-run.sh --stop "$prefix"' EXIT

make_tree() {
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

make_tree
windows_tree="Z:$(printf '%s' "$tree" | tr / '\\')"
erase=$(tools/wine-run.sh "$prefix" build/win/tools/bench/erase_bench.exe "$windows_tree" "$pattern")
left=$(find "$tree" -mindepth 1 | wc -l)
echo "erase, pattern $pattern: $erase; $left entries left"

make_tree
start=$(now)
find "$tree" -type f -exec shred -n 1 -u {} +
end=$(now)
awk -v start="$start" -v end="$end" -v erase="$erase" 'BEGIN {
  split(erase, fields, " ")
  shred = end - start
  printf "shred -n 1 -u: %.3f s, %.1f MiB/s\n", shred, 256 / shred
  printf "erase time / shred time: %.2f\n", fields[1] / shred
}'
