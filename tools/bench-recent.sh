#!/bin/sh
# Times the Windows recent-documents cleaner in a Wine prefix of its own: the
# scan and the details view for 2,000 and 20,000 shortcuts, and the erase of
# 20,000 shortcuts against overwriting, flushing and deleting copies of them.
#   tools/bench-recent.sh
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target recent_docs_bench >/dev/null

prefix="$PWD/build/bench-recent-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
trap 'exit 1' INT TERM
tools/wine-run.sh "$prefix" build/win/tools/bench/recent_docs_bench.exe
