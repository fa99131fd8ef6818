#!/bin/sh
# Builds the Windows program with its tests (build/win) and, unless "win" is
# the first argument, the native build of the portable modules under the
# sanitizers (build/native) and their fuzz targets with clang (build/fuzz).
#   build.sh win [TARGET...]   the Windows build alone: only the targets
#                              named (and what they need) when there are some
set -eu
cd "$(dirname "$0")/.."
mode="${1:-}"
[ $# -eq 0 ] || shift

# The toolchain file counts only when the build folder is made: later runs
# pass it unused.
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win ${1:+--target} "$@"

if [ "$mode" != "win" ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQE_SANITIZE=ON >/dev/null
  cmake --build build/native
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQE_FUZZ=ON -DQE_BUILD_TESTS=OFF >/dev/null
  cmake --build build/fuzz
fi
