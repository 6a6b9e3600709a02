#!/usr/bin/env bash
# Pictures of the main window at 96, 144 and 192 DPI (100, 150 and 200 % display scaling), each taken by
# tools/screenshot.sh --dpi in a fresh Wine prefix of that DPI, written to BUILD/screenshots/ for a person
# to look at; and at each DPI the preview, the check and the question before files go (--show), each of
# which must be drawn. Each must show a drawn window, and the window on the screen, frame and title bar included,
# must be 1.5 and 2 times as wide as at 96 DPI within 2 %, and as high within 5 %: the frame and the title
# bar are the system's, and Wine's title bar grows less than the DPI (at 192 DPI: 285 pixels, not 292). The
# window test (Dpi) measures the client area and the controls themselves.
# Usage: screenshots_test.sh BUILD-FOLDER
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:?usage: screenshots_test.sh BUILD-FOLDER}" && pwd)
out=$build/screenshots
mkdir -p "$out"

failures=0
declare -A width height
for dpi in 96 144 192; do
  shot=$out/lumarix-${dpi}dpi.png
  rm -f "$shot"
  if ! bash "$root/tools/screenshot.sh" --dpi "$dpi" "$shot" >/dev/null; then
    echo "FAIL: no picture of the window at $dpi DPI" >&2
    failures=$((failures + 1))
    continue
  fi
  # The desktop around the window is one colour: what trimming leaves is the window.
  read -r w h < <(convert "$shot" -trim -format '%w %h' info:)
  width[$dpi]=$w height[$dpi]=$h
  echo "$dpi DPI: the window is ${w} x ${h} on the screen: $shot"
done

for dpi in 96 144 192; do
  for show in preview check question; do
    shot=$out/lumarix-$show-${dpi}dpi.png
    rm -f "$shot"
    if bash "$root/tools/screenshot.sh" --dpi "$dpi" --show "$show" "$shot" >/dev/null; then
      echo "$dpi DPI: the $show: $shot"
    else
      echo "FAIL: no picture of the $show at $dpi DPI" >&2
      failures=$((failures + 1))
    fi
  done
done

[ -n "${width[96]:-}" ] || { echo "FAIL: nothing to compare with at 96 DPI" >&2; exit 1; }
for dpi in 144 192; do
  [ -n "${width[$dpi]:-}" ] || continue
  for side in width height; do
    declare -n sizes=$side
    share=0.02
    [ "$side" = height ] && share=0.05
    if ! awk -v got="${sizes[$dpi]}" -v base="${sizes[96]}" -v dpi="$dpi" -v share="$share" \
        'BEGIN { want = base * dpi / 96; d = got - want; if (d < 0) d = -d; exit !(d <= share * want) }'; then
      echo "FAIL: at $dpi DPI the window is ${sizes[$dpi]} pixels in $side, $((sizes[96] * dpi / 96)) expected" >&2
      failures=$((failures + 1))
    fi
  done
done
[ $failures -eq 0 ] && echo "all pictures taken and in scale"
exit $((failures > 0))
