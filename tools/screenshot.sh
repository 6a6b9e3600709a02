#!/usr/bin/env bash
# Writes a picture of the main window (default docs/screenshot.png): the program runs inside Wine's own
# desktop, which draws the frame and the title bar, on a private virtual screen the size of that desktop,
# with a sample script named on the command line and a stored destination folder.
# With --dpi N the display runs at N DPI (96 is 100 %, 144 is 150 %, 192 is 200 %): in a fresh Wine prefix
# of its own, whose LogPixels is set before the program starts, and on a desktop scaled alike. With --show
# preview, check or question, the picture shows the window after Alt+P (the plan in its list), Alt+C (the
# findings) or Start (the question before files go), on a sample whose script prunes three stale files.
# Fails when no window is drawn.
# Usage: tools/screenshot.sh [--dpi N] [--show preview|check|question] [output.png]   (after tools/build.sh)
set -euo pipefail
trap 'echo "screenshot: failed at line $LINENO" >&2' ERR
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dpi=
show=
usage='usage: screenshot.sh [--dpi N] [--show preview|check|question] [output.png]'
while [ $# -gt 0 ]; do
  case "$1" in
    --dpi) dpi=${2:?$usage}; shift 2 ;;
    --show) show=${2:?$usage}; shift 2 ;;
    *) break ;;
  esac
done
case "$show" in ''|preview|check|question) ;; *) echo "$usage" >&2; exit 2 ;; esac
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
exe=$root/build/bin/lumarix.exe
[ -f "$exe" ] || { echo "screenshot: build first ($exe is missing)" >&2; exit 1; }
scale() { echo $(( ($1 * ${dpi:-96} + 48) / 96 )); }
# Room for the window at first sight, or for the window grown by its list (and the question box).
size=$(scale 700)x$(scale 240)
[ -n "$show" ] && size=$(scale 700)x$(scale 480)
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
if [ -z "$show" ]; then
  printf '[Setup]\r\nSource=C:\\Lumarix\\site\r\nDestination=C:\\Lumarix\\out\r\n[Copy]\r\nindex.htm\r\n' \
    >"$sample/site.lumarix"
else
  # Two pages and a picture to copy; three stale pages for the prune to take.
  printf '<html>about</html>\r\n' >"$sample/site/about.htm"
  printf 'GIF89a' >"$sample/site/img/logo.gif"
  for f in old news-2019 draft; do printf 'stale\r\n' >"$sample/out/$f.htm"; done
  printf '[Setup]\r\nSource=C:\\Lumarix\\site\r\nDestination=C:\\Lumarix\\out\r\nprune=yes\r\nprune-limit=all\r\n%b' \
    '[Copy]\r\nindex.htm\r\nabout.htm\r\nimg/*.gif pics/\r\n' >"$sample/site.lumarix"
fi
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
# in a row agree (and differ from the shot before, when one is given).
wait_drawn() {
  local previous= before=${1:-}
  for _ in $(seq 600); do
    sleep 0.1
    /usr/bin/import -display "$display" -window root "$work/shot.png"
    current=$(md5sum <"$work/shot.png")
    colours=$(/usr/bin/identify -format '%k' "$work/shot.png")
    if [ "$colours" -gt 50 ] && [ "$current" = "$previous" ] && [ "$current" != "$before" ]; then return 0; fi
    previous=$current
  done
  return 1
}
wait_drawn || { echo "screenshot: no window was drawn" >&2; exit 1; }
if [ -n "$show" ]; then
  # Keys go to the window under the pointer (no window manager); the focus starts in the folder box.
  first=$(md5sum <"$work/shot.png")
  xdotool mousemove "$(scale 350)" "$(scale 60)"
  case "$show" in
    preview) xdotool key alt+p ;;
    check) xdotool key alt+c ;;
    question) xdotool key Tab Tab Return ;;  # to Start, and press it
  esac
  wait_drawn "$first" || { echo "screenshot: the window did not change after the keys" >&2; exit 1; }
fi
mkdir -p "$(dirname "$out")"
cp "$work/shot.png" "$out"
# A close request, as from the close box; the program stores its settings and ends (a question box open
# ends it at once).
wine taskkill /im lumarix.exe >/dev/null 2>&1 || true
[ "$show" = question ] && wine taskkill /f /im lumarix.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do pgrep -f 'Lumarix.lumarix\.exe' >/dev/null || break; sleep 0.1; done
echo "screenshot: $out"
