#!/usr/bin/env bash
# Writes a picture of the main window (default docs/screenshot.png): the program runs inside Wine's own
# desktop, which draws the frame and the title bar, on a private virtual screen the size of that desktop,
# with a sample script named on the command line and a stored destination folder.
# With --dpi N the display runs at N DPI (96 is 100 %, 144 is 150 %, 192 is 200 %): in a fresh Wine prefix
# of its own, whose LogPixels is set before the program starts, and on a desktop scaled alike. Fails when no
# window is drawn.
# Usage: tools/screenshot.sh [--dpi N] [output.png]   (after tools/build.sh)
set -euo pipefail
trap 'echo "screenshot: failed at line $LINENO" >&2' ERR
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dpi=
if [ "${1:-}" = --dpi ]; then
  dpi=${2:?usage: screenshot.sh [--dpi N] [output.png]}
  shift 2
fi
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
exe=$root/build/bin/lumarix.exe
[ -f "$exe" ] || { echo "screenshot: build first ($exe is missing)" >&2; exit 1; }
scale() { echo $(( ($1 * ${dpi:-96} + 48) / 96 )); }
size=$(scale 700)x$(scale 200)
work=$(mktemp -d)
if [ -n "$dpi" ]; then
  # A prefix of its own: the DPI is the prefix's, and other programs of the build's prefix keep theirs. No
  # menu entries for the desktop it runs on.
  export WINEPREFIX=$work/prefix
  export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree,mshtml='
fi
. "$root/tools/wine-env.sh"

# A screen of its own, exactly the desktop's size; Xvfb picks a free display number and reports it.
Xvfb -displayfd 3 -screen 0 ${size}x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
# The sample lives in the prefix's C: drive, so the window shows short, familiar paths.
sample=$WINEPREFIX/drive_c/Lumarix
key='HKCU\Software\Quendalith\lumarix'
cleanup() {
  if [ -n "${app_pid:-}" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$dpi" ]; then wineserver -k 2>/dev/null || true; else wine reg delete "$key" /f >/dev/null 2>&1 || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sample" "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
display=:$(head -n1 "$work/display")
export DISPLAY=$display

bash "$root/tools/wine-prefix.sh" start
if [ -n "$dpi" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi
mkdir -p "$sample/site/img" "$sample/out"
printf '<html></html>\r\n' >"$sample/site/index.htm"
printf '[Setup]\r\nSource=C:\\Lumarix\\site\r\nDestination=C:\\Lumarix\\out\r\n[Copy]\r\nindex.htm\r\n' \
  >"$sample/site.lumarix"
cp "$exe" "$sample/lumarix.exe"
# The window (640 x 150 with its frame at 96 DPI) in the middle of the desktop.
wine reg add "$key" /v Folder /t REG_SZ /d 'C:\Lumarix\out\' /f >/dev/null
wine reg add "$key" /v WinLeft /t REG_DWORD /d "$(scale 30)" /f >/dev/null
wine reg add "$key" /v WinTop /t REG_DWORD /d "$(scale 25)" /f >/dev/null

# A desktop name of its own: the prefix's server keeps a named desktop on the screen it was first made on.
wine explorer /desktop=lumarix$$,$size 'C:\Lumarix\lumarix.exe' 'C:\Lumarix\site.lumarix' \
  </dev/null >/dev/null 2>&1 &
app_pid=$!
# Wait until the window is drawn: the picture holds many colours (the bare desktop has one) and two shots
# in a row agree.
previous=
drawn=
for _ in $(seq 300); do
  sleep 0.1
  /usr/bin/import -display "$display" -window root "$work/shot.png"
  current=$(md5sum <"$work/shot.png")
  colours=$(/usr/bin/identify -format '%k' "$work/shot.png")
  if [ "$colours" -gt 50 ] && [ "$current" = "$previous" ]; then drawn=yes; break; fi
  previous=$current
done
[ -n "$drawn" ] || { echo "screenshot: no window was drawn" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
cp "$work/shot.png" "$out"
# A close request, as from the close box; the program stores its settings and ends.
wine taskkill /im lumarix.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do pgrep -f 'Lumarix.lumarix\.exe' >/dev/null || break; sleep 0.1; done
echo "screenshot: $out"
