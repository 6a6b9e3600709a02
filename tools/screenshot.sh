#!/usr/bin/env bash
# Writes a picture of the main window (default docs/screenshot.png): the program runs inside Wine's own
# desktop, which draws the frame and the title bar, on a private virtual screen the size of that desktop,
# with a sample script named on the command line and a stored destination folder.
# Usage: tools/screenshot.sh [output.png]   (after tools/build.sh)
set -euo pipefail
trap 'echo "screenshot: failed at line $LINENO" >&2' ERR
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
exe=$root/build/bin/lumarix.exe
[ -f "$exe" ] || { echo "screenshot: build first ($exe is missing)" >&2; exit 1; }
size=700x200
. "$root/tools/wine-env.sh"

# A screen of its own, exactly the desktop's size; Xvfb picks a free display number and reports it.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 ${size}x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
# The sample lives in the prefix's C: drive, so the window shows short, familiar paths.
sample=$WINEPREFIX/drive_c/Lumarix
key='HKCU\Software\Quendalith\lumarix'
cleanup() {
  if [ -n "${app_pid:-}" ]; then kill "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  rm -rf "$sample" "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
display=:$(head -n1 "$work/display")
export DISPLAY=$display

bash "$root/tools/wine-prefix.sh" start
mkdir -p "$sample/site/img" "$sample/out"
printf '<html></html>\r\n' >"$sample/site/index.htm"
printf '[Setup]\r\nSource=C:\\Lumarix\\site\r\nDestination=C:\\Lumarix\\out\r\n[Copy]\r\nindex.htm\r\n' \
  >"$sample/site.lumarix"
cp "$exe" "$sample/lumarix.exe"
# The window (640 x 150 with its frame) in the middle of the desktop.
wine reg add "$key" /v Folder /t REG_SZ /d 'C:\Lumarix\out\' /f >/dev/null
wine reg add "$key" /v WinLeft /t REG_DWORD /d 30 /f >/dev/null
wine reg add "$key" /v WinTop /t REG_DWORD /d 25 /f >/dev/null

# A desktop name of its own: the prefix's server keeps a named desktop on the screen it was first made on.
wine explorer /desktop=lumarix$$,$size 'C:\Lumarix\lumarix.exe' 'C:\Lumarix\site.lumarix' \
  </dev/null >/dev/null 2>&1 &
app_pid=$!
# Wait until the window is drawn: the picture holds many colours (the bare desktop has one) and two shots
# in a row agree.
previous=
for _ in $(seq 100); do
  sleep 0.1
  /usr/bin/import -display "$display" -window root "$work/shot.png"
  current=$(md5sum <"$work/shot.png")
  colours=$(/usr/bin/identify -format '%k' "$work/shot.png")
  [ "$colours" -gt 50 ] && [ "$current" = "$previous" ] && break
  previous=$current
done
mkdir -p "$(dirname "$out")"
cp "$work/shot.png" "$out"
# A close request, as from the close box; the program stores its settings and ends.
wine taskkill /im lumarix.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do pgrep -f 'Lumarix.lumarix\.exe' >/dev/null || break; sleep 0.1; done
echo "screenshot: $out"
