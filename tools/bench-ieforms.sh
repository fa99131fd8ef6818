#!/bin/sh
# Times the form AutoComplete cleaner's access take-over, scan and clear on
# locked trees of 2,000 and 20,000 entries in a Wine prefix of its own, with
# the growth of each.
#   tools/bench-ieforms.sh
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target ie_forms_bench >/dev/null

prefix="$PWD/build/bench-ieforms-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
tools/wine-run.sh "$prefix" build/win/tools/bench/ie_forms_bench.exe
