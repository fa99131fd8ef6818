# Sourced by the tools/bench-*.sh scripts, from the repository's root.
#   bench_build TARGET...  installs what is missing and builds the targets
#                          (tools/bench.sh builds once for all its scripts)
#   bench_prefix NAME      makes build/NAME-prefix afresh as $prefix, removed
#                          again when the script ends
#   bench_floor            compiles tools/bench/erase_floor.c as $floor

bench_build() {
  tools/install-deps.sh
  [ -z "${QE_BENCH_BUILT:-}" ] || return 0
  cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
  cmake --build build/win --target "$@" >/dev/null
}

bench_prefix() {
  prefix="$PWD/build/$1-prefix"
  tools/wine-run.sh --create "$prefix"
  trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
}

bench_floor() {
  floor="$PWD/build/erase_floor"
  cc -O2 -o "$floor" tools/bench/erase_floor.c
}

# Two sizes timed in two processes taking turns (tools/bench/taking_turns.h):
#   bench_pairs RUN SMALL LARGE  runs "RUN ROWS PARTNER first|second" for both
#                                sizes at once, four times over: the small
#                                going first, then the large, the large, the
#                                small; prints their lines as "ROWS|<line>"
#   bench_median [WORDS]         the median of the numbers in WORDS, or on its
#                                input one a line: the middle one as written,
#                                or the mean of the two middle ones
bench_pairs() {
  for order in "$2 $3" "$3 $2" "$3 $2" "$2 $3"; do
    set -- "$1" $order
    "$1" "$2" "$3" first >"$prefix/pair-$2.txt" &
    "$1" "$3" "$2" second >"$prefix/pair-$3.txt" || return 1
    wait $! || return 1
    for rows in "$2" "$3"; do tr -d '\r' <"$prefix/pair-$rows.txt" | sed "s/^/$rows|/"; done
  done
}

bench_median() {
  if [ $# -gt 0 ]; then printf '%s\n' $1; else cat; fi | sort -g | awk '{ value[NR] = $1 }
    END { if (NR % 2) print value[(NR + 1) / 2]
          else printf "%.6f\n", (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}
