#!/bin/sh
# Times the Netscape cookies cleaner's scan, details view and rewrite at
# 20,000 and 200,000 lines (2,000 and 20,000 domains) and the history scan at
# 10 and 100 MB, in a Wine prefix of its own; prints the ratios.
#   tools/bench-netscape.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target netscape_bench >/dev/null

prefix="$PWD/build/bench-netscape-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
tools/wine-run.sh "$prefix" build/win/tools/bench/netscape_bench.exe "$@"
