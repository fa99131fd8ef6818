#!/bin/sh
# Runs a Windows program under Wine in the given prefix, never ~/.wine.
#   wine-run.sh PREFIX PROGRAM [ARGS...]   run a program
#   wine-run.sh --create PREFIX            make a fresh prefix and keep its
#                                          wineserver running
#   wine-run.sh --own-folders PREFIX       replace the links of its user
#                                          folders by folders of its own
#   wine-run.sh --stop PREFIX              end the prefix's wineserver
#   wine-run.sh --crashes-end PREFIX       a program that crashes there ends
#                                          at once, its backtrace on its
#                                          standard error
set -e
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
# Wine's recycle bin is the freedesktop trash of XDG_DATA_HOME, and emptying
# it empties all of it: each prefix has one of its own, on the prefix's file
# system (across file systems Wine deletes a folder instead of trashing it).
# The menu entries Wine makes go there too, and their menu files below
# XDG_CONFIG_HOME, which is the prefix's as well: nothing lands in the home
# folder.
prefix_xdg_homes() {
  export XDG_DATA_HOME="$1/xdg-data"
  export XDG_CONFIG_HOME="$1/xdg-config"
}
# A new prefix links the user's Desktop, Documents, Downloads, Music,
# Pictures, Videos and Templates to the home folder: each becomes a folder of
# the prefix, so that nothing run in it writes to or erases from the home.
# Those links stand in each user's folder, Templates below its AppData.
own_user_folders() {
  for user in "$1"/drive_c/users/*/; do
    for link in "$user"* "$user"AppData/Roaming/Microsoft/Windows/Templates; do
      [ -L "$link" ] || continue
      rm -f "$link" && mkdir -p "$link"
    done
  done
}
# The prefix's wineserver ends. Debian's keeps its socket in a folder of
# TMPDIR named in the prefix's file "wineserver" and leaves that folder
# behind: it goes too.
stop_server() {
  wineserver -k 2>/dev/null || true
  name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
  case "$name" in
    wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;;
  esac
}
case "$1" in
  --create)
    export WINEPREFIX="$2"
    prefix_xdg_homes "$WINEPREFIX"
    stop_server
    rm -rf "$WINEPREFIX"
    wine wineboot -i </dev/null >/dev/null 2>&1
    own_user_folders "$WINEPREFIX"
    # Without a window manager (Xvfb) Wine waits two seconds for one on every
    # hide and destroy of a managed window.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    wineserver -k
    # A server that outlives each program, and the desktop started anew under
    # the setting above, their output away from the caller's pipes: callers
    # need not wait for the prefix to go idle.
    setsid wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  --own-folders)
    # A prefix made before its folders were its own, or relinked by an
    # update of Wine.
    own_user_folders "$2"
    ;;
  --stop)
    export WINEPREFIX="$2"
    stop_server
    ;;
  --crashes-end)
    # Otherwise Wine's debugger holds a crashed program, windows and all, until
    # someone closes its crash dialog: on a virtual display, a hang.
    export WINEPREFIX="$2"
    prefix_xdg_homes "$WINEPREFIX"
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >/dev/null 2>&1
    ;;
  *)
    export WINEPREFIX="$1"
    prefix_xdg_homes "$WINEPREFIX"
    shift
    exec wine "$@"
    ;;
esac
