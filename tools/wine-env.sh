# The Wine environment of every tool here, sourced (`. tools/wine-env.sh`), never run: the build's private
# prefix unless WINEPREFIX names another, the locale pinned so that the ANSI code page is 1252, Wine's debug
# channels off unless WINEDEBUG names some, and no .NET or HTML engine offered to install itself.
WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wineprefix}
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
