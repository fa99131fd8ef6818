#!/bin/sh
# Times the cookie cleaner's details view, with the list flags, for 2,000 and
# 20,000 cookie domains against 20,000-line black and white lists, in a Wine
# prefix of its own, and prints the ratio of the two.
#   tools/bench-iecookies.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target iecookies_bench >/dev/null

prefix="$PWD/build/bench-iecookies-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
tools/wine-run.sh "$prefix" build/win/tools/bench/iecookies_bench.exe "$@"
