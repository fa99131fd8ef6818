#!/bin/sh
# Builds the Windows program with its tests (build/win) and, unless "win" is
# the only argument, the native build of the portable modules under the
# sanitizers (build/native).
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win

if [ "${1:-}" != "win" ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQE_SANITIZE=ON >/dev/null
  cmake --build build/native
fi
