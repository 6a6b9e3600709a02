#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's private prefix with the locale pinned, so that
# the ANSI code page is 1252. Used by CTest as the cross-compiling emulator and by the scripts.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$(cd "$here/.." && pwd)/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
