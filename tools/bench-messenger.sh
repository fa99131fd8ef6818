#!/bin/sh
# Times, in a Wine prefix of its own, the recycle bin cleaner's erase of a
# RECYCLER bin of 1,000 files (256 MiB) with overwriting against overwriting
# the same files once with a flush and deleting them, and the ICQ Lite
# history walk over 20,000 files against a plain FindFirstFileExW walk.
# Prints a BENCH line for each.
#   tools/bench-messenger.sh [RUNS]   at least 3 (the default)
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build messenger_bench
bench_prefix bench-messenger
tools/wine-run.sh "$prefix" build/win/tools/bench/messenger_bench.exe "${1:-3}"
