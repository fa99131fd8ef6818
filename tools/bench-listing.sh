#!/bin/sh
# Counts and lists a tree of 100,000 files in nested folders with the file
# services under Wine, beside a plain FindFirstFileExW walk of the same tree
# in the same run (tools/bench/listing_bench.cpp). The tree is made once, in
# build/bench-listing-tree, and kept for later runs.
#   tools/bench-listing.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
runs="${1:-3}"

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
if [ -z "${QE_BENCH_BUILT:-}" ]; then
  cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
  cmake --build build/win --target listing_bench >/dev/null
fi

tree="$PWD/build/bench-listing-tree"
if [ ! -f "$tree.done" ]; then
  rm -rf "$tree"
  # 10 x 10 folders of 1,000 files each, sizes 1 to 4,096 bytes.
  python3 - "$tree" <<'PY'
import os, sys
top = sys.argv[1]
for a in range(10):
    for b in range(10):
        folder = os.path.join(top, f"d{a}", f"e{b}")
        os.makedirs(folder)
        for n in range(1000):
            with open(os.path.join(folder, f"f{n}.dat"), "wb") as f:
                f.write(b"x" * (1 + (a * 10000 + b * 1000 + n) % 4096))
PY
  touch "$tree.done"
fi

prefix="$PWD/build/bench-prefix"
[ -d "$prefix" ] || tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"' EXIT
windows_tree="Z:$(printf '%s' "$tree" | tr / '\\')"
tools/wine-run.sh "$prefix" build/win/tools/bench/listing_bench.exe "$windows_tree" "$runs"
