#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# leaving those already there alone, and the pinned npm packages of the
# end-to-end tests (tests/e2e/package-lock.json).
set -eu
cd "$(dirname "$0")/.."

packages="cmake ninja-build g++ clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth
  googletest libbenchmark-dev libboost-dev nlohmann-json3-dev python3
  chromium"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
# Node from any source will do; Debian's when there is none.
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"

if [ -n "$missing" ]; then
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  echo "Installing:$missing"
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi

# The end-to-end tests' packages, exactly as locked.
e2e=tests/e2e
installed="$e2e/node_modules/.package-lock.json"
if ! [ -f "$installed" ] || [ "$e2e/package-lock.json" -nt "$installed" ]; then
  npm ci --prefix "$e2e" --no-audit --no-fund --loglevel=error
fi
