#!/bin/sh
# The run command: installs what is missing, builds the program and starts it
# under Wine, in a prefix of its own (build/run-prefix; WINEPREFIX overrides).
# Each time the program shows its view, its start page (which hands the
# program's one-time token to the view, so no token stands on a command line)
# opens in Chromium as an app window with a fresh profile (xdg-open when there
# is no Chromium). With no display the program runs on a virtual one and the
# view's address is printed instead. Arguments go to the program.
#   run.sh --sample [ARGS...]  first seeds the default prefix with traces for
#                              every cleaner (tests/e2e/sample.mjs) and runs
#                              a copy of the program with a custom cleaner
set -eu
cd "$(dirname "$0")/.."

sample=""
if [ "${1:-}" = "--sample" ]; then
  sample=1
  shift
  # Only the prefix this command owns: never one the user named.
  if [ -n "${WINEPREFIX:-}" ]; then
    echo "--sample seeds only the default prefix build/run-prefix; unset WINEPREFIX" >&2
    exit 2
  fi
fi

tools/install-deps.sh
# The program alone (and the probe that seeds the sample): tools/test.sh
# builds the tests.
if [ -n "$sample" ]; then
  tools/build.sh win QuentorErase e2e_probe
else
  tools/build.sh win QuentorErase
fi

prefix="${WINEPREFIX:-$PWD/build/run-prefix}"
program="build/win/bin/QuentorErase.exe"
session=$(mktemp -d "${TMPDIR:-/tmp}/quentor-erase.XXXXXX")
address_file="$session/address.txt"
start_file="$session/start.html"
program_pid=""
browsers=""

cleanup() {
  for pid in $browsers $program_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $browsers $program_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$session"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

open_view() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "The view: $1"
  elif command -v chromium >/dev/null 2>&1; then
    sandbox=""
    [ "$(id -u)" -ne 0 ] || sandbox="--no-sandbox"
    profile=$(mktemp -d "$session/profile.XXXXXX")
    chromium $sandbox --user-data-dir="$profile" --no-first-run --no-default-browser-check \
      --app="file://$start_file" >/dev/null 2>&1 &
    browsers="$browsers $!"
  elif ! xdg-open "$start_file" >/dev/null 2>&1; then
    echo "The view: $1"
  fi
}

# A new prefix is made quietly first, with folders of its own in place of
# the links to the home folder; its wineserver, started without the display,
# must end before the program starts.
if [ ! -d "$prefix/drive_c" ]; then
  # Made from nothing: a folder of other things there is left alone.
  if [ -e "$prefix" ] && ! rmdir "$prefix" 2>/dev/null; then
    echo "$prefix is not a Wine prefix: leaving it alone" >&2
    exit 2
  fi
  echo "Making the Wine prefix $prefix (once)"
  tools/wine-run.sh --create "$prefix"
  tools/wine-run.sh --stop "$prefix"
fi
tools/wine-run.sh --own-folders "$prefix"
if [ -n "$sample" ]; then
  # The copy lives in the prefix, beside the sample's files.
  copy="$prefix/drive_c/qe-sample-program"
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -r "$program" build/win/bin/html build/win/bin/files "$copy/"
  QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix" \
    QE_PROBE="$PWD/build/win/e2e-app/e2e_probe.exe" node tests/e2e/sample.mjs "$copy"
  WINEPREFIX="$prefix" wineserver -w
  program="$copy/QuentorErase.exe"
fi
echo "Starting $program under Wine (prefix $prefix)"
# For each opening of its view the program writes the start page, then the
# address, into these files (Wine paths), each readable by the user alone.
wine_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
QE_VIEW_START_FILE=$(wine_path "$start_file")
QE_VIEW_ADDRESS_FILE=$(wine_path "$address_file")
export QE_VIEW_START_FILE QE_VIEW_ADDRESS_FILE
if [ -n "${DISPLAY:-}" ]; then
  tools/wine-run.sh "$prefix" "$program" "$@" &
else
  # Wine's own processes outlive the program for a moment: they are waited
  # for before the virtual display goes, or they report its loss.
  xvfb-run -a sh -c 'status=0; tools/wine-run.sh "$0" "$@" || status=$?
    WINEPREFIX="$0" timeout 10 wineserver -w; exit $status' "$prefix" "$program" "$@" &
fi
program_pid=$!

shown=""
while kill -0 "$program_pid" 2>/dev/null; do
  address=$(cat "$address_file" 2>/dev/null || true)
  if [ -n "$address" ] && [ "$address" != "$shown" ]; then
    shown=$address
    open_view "$address"
  fi
  sleep 0.3
done

status=0
wait "$program_pid" || status=$?
program_pid=""
# Every normal end of the program gives exit code 1.
if [ "$status" -eq 1 ]; then
  echo "Quentor Erase ended."
else
  echo "QuentorErase.exe ended with exit code $status" >&2
  exit "$status"
fi
