#!/bin/sh
# Commits 20,000 URL cache entries over 2,000 domains in a Wine prefix of its
# own, then times the cache cleaner's scan, its details view (also for 2,000
# and 20,000 domains, with their ratio) and its erase with overwriting.
#   tools/bench-url-cache.sh [ENTRIES DOMAINS]
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
# tools/bench.sh builds once for all its scripts.
if [ -z "${QE_BENCH_BUILT:-}" ]; then
  cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
  cmake --build build/win --target url_cache_bench >/dev/null
fi

prefix="$PWD/build/bench-url-cache-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
tools/wine-run.sh "$prefix" build/win/tools/bench/url_cache_bench.exe "$@"
