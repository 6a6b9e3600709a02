#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both builds, then runs the Windows tests under Wine
# (private prefix, code page 1252, window tests on a virtual screen) and the host tests with the
# sanitizers. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash tools/setup.sh
bash tools/build.sh

export WINEPREFIX=$root/build/wineprefix
. tools/wine-env.sh
trap 'bash tools/wine-prefix.sh stop; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; true' EXIT

# A virtual screen for the window tests, on a display number of its own.
display=${LUMARIX_DISPLAY:-:77}
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
fi
export DISPLAY=$display

bash tools/wine-prefix.sh start
status=0
ctest --test-dir build --output-on-failure --timeout 600 || status=1
ctest --test-dir build/host --output-on-failure --timeout 600 || status=1
if [ -x tools/fuzz.sh ]; then bash tools/fuzz.sh || status=1; fi
if [ $status -eq 0 ]; then echo "all tests passed"; else echo "some tests failed" >&2; fi
exit $status
