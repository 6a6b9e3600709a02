#!/usr/bin/env bash
# The main job: installs what is missing, builds the two programs (lumarix.exe and lumarixc.exe, nothing
# else), runs the bundled example copy script (examples/site.lumarix) through lumarixc.exe under Wine, then
# shows the folder tree it made in build/example-site. No display is needed. Run with sudo on a fresh machine: the packages are installed
# as root, and the build and the run then go on as the user who called sudo, so build/ stays theirs.
# With --window it starts the window (lumarix.exe) on the example script instead; that needs a display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

setup=yes window=no
for arg in "$@"; do
  case "$arg" in
    --no-setup) setup=no ;;
    --window) window=yes ;;
    *) echo "usage: tools/run-example.sh [--window] [--no-setup]" >&2; exit 2 ;;
  esac
done
if [ "$window" = yes ] && [ -z "${DISPLAY:-}" ]; then
  echo "run-example: --window needs a display (set DISPLAY, or start Xvfb and a VNC viewer)" >&2
  exit 2
fi

if [ "$setup" = yes ]; then
  bash tools/setup.sh
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    exec sudo -u "$SUDO_USER" -H --preserve-env=DISPLAY bash "$root/tools/run-example.sh" --no-setup "$@"
  fi
fi

# The compiler's output goes to a log, shown only when the build fails.
mkdir -p build
log=build/run-example-build.log
echo "== building lumarix.exe and lumarixc.exe (log: $log)"
start=$SECONDS
if ! bash tools/build.sh --programs >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-example: the build failed; its output is above and in $log" >&2
  exit 1
fi
echo "   built in $((SECONDS - start)) s"

export WINEPREFIX=$root/build/wineprefix
. tools/wine-env.sh
trap 'bash "$root/tools/wine-prefix.sh" stop' EXIT
# The prefix's server outlives this command: it must not hold on to our output.
[ -f "$WINEPREFIX/system.reg" ] || echo "== making the Wine prefix build/wineprefix (about 10 s, once)"
bash tools/wine-prefix.sh start </dev/null >/dev/null 2>&1

# The script keeps build/example-site a mirror of what it makes (update=yes, prune=yes): the first run makes
# the folder, a later one copies only what changed and moves what the script no longer makes into the
# Recycle Bin.
out=$root/build/example-site
cd "$root/examples"
# Git cannot store the hidden attribute, so the draft page is marked hidden here, before each run.
bash "$root/tools/wine-run.sh" attrib +h 'site\draft.htm' >/dev/null
status=0
if [ "$window" = yes ]; then
  echo "== lumarix.exe site.lumarix (in examples/): press Start"
  bash "$root/tools/wine-run.sh" "$root/build/bin/lumarix.exe" site.lumarix || status=$?
else
  echo "== lumarixc.exe site.lumarix (in examples/)"
  bash "$root/tools/wine-run.sh" "$root/build/bin/lumarixc.exe" site.lumarix | tr -d '\r' || status=$?
fi
echo "== the tree made in build/example-site"
if command -v tree >/dev/null; then tree -a --noreport "$out"; else (cd "$out" && find . | sort); fi
exit $status
