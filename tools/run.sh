#!/bin/sh
# The run command: installs what is missing, builds the program and starts it
# under Wine, in a prefix of its own (build/run-prefix; WINEPREFIX overrides).
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
tools/build.sh win

prefix="${WINEPREFIX:-$PWD/build/run-prefix}"
program="build/win/bin/QuentorErase.exe"
display=""
[ -n "${DISPLAY:-}" ] || display="xvfb-run -a"

echo "Starting $program under Wine (prefix $prefix)"
status=0
$display tools/wine-run.sh "$prefix" "$program" "$@" || status=$?
echo "QuentorErase.exe ended with exit code $status"
