#!/bin/sh
# The test command: installs what is missing, builds every build and runs
# every test, fuzz targets included. Windows tests run under Wine in a
# throwaway prefix inside the build tree, with a virtual display.
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
tools/build.sh

jobs=$(nproc)
ctest --test-dir build/native --output-on-failure -j "$jobs"
# Each fuzz target for a bounded time (QE_FUZZ_SECONDS in build/fuzz).
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
xvfb-run -a ctest --test-dir build/win --output-on-failure -j "$jobs"
