#!/usr/bin/env bash
# Creates the build's private Wine prefix when missing and starts its server and background services
# once, with no pipes attached, so that later runs whose output is captured do not wait for them.
# Usage: tools/wine-prefix.sh start|stop
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
case "${1:-start}" in
  start)
    mkdir -p "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i </dev/null >/dev/null 2>&1 || true
      wineserver -w
    fi
    # Wine's own fonts (Tahoma for the window, Marlett for the title-bar buttons) come with Debian's
    # fonts-wine, in a folder that this Wine does not search; the prefix's font folder is searched.
    for font in /usr/share/wine/fonts/*.ttf; do
      [ -e "$font" ] && ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
    # Fails when the prefix's server already runs, which is fine. No output attached: the server outlives
    # this script and would hold a caller's pipe open.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # The virtual screens here have no window manager, and Wine waits up to 2 s for one whenever it hides a
    # window that it leaves to a manager: every program end in the window tests. Windows that Wine manages
    # itself hide at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    # The window tests run at 96 DPI; the DPI test sets another for the programs it starts and puts it back,
    # and one that ended early must leave no other DPI behind.
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1 || true
    # A program that crashes ends at once with its exception code, instead of waiting in Wine's crash
    # dialog until a test's time runs out.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
esac
