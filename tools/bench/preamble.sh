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
