#!/bin/sh
# Runs a Windows program under Wine in the given prefix, never ~/.wine.
#   wine-run.sh PREFIX PROGRAM [ARGS...]   run a program
#   wine-run.sh --create PREFIX            make a fresh prefix
#   wine-run.sh --stop PREFIX              end the prefix's wineserver
set -e
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
case "$1" in
  --create)
    export WINEPREFIX="$2"
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
    ;;
  --stop)
    export WINEPREFIX="$2"
    wineserver -k 2>/dev/null || true
    ;;
  *)
    export WINEPREFIX="$1"
    shift
    exec wine "$@"
    ;;
esac
