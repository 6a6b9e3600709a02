#!/usr/bin/env bash
# Side-by-side benchmark: generates a site tree and copy scripts under a temporary folder, runs the console
# program, the floor of our own (also in a window), Wine's xcopy, the window under a virtual screen and
# native cp on them, alternating and repeated, and prints one table of medians, ratios and peak memory,
# also written to docs/benchmark.md.
#
# Usage: tools/bench.sh [--quick] [--setup] [--rounds R] [--dir DIR] [--no-window] [--no-write] [--only GROUPS]
#   --quick     small sizes and 2 counted rounds, to try the command in about a minute
#   --setup     the Setup-section group alone (console only); prints its table and leaves the document alone
#   --only GROUPS  run only these groups (comma-separated: site, progress, update, trees, prune, memory, growth,
#               reading, repaint, setup, lines, deep); the others show as not measured, and docs/benchmark.md
#               is left alone. deep (targets 1,000, 4,000 and 13,000 folders deep; about half an hour) runs
#               only when named here
#   --rounds R  counted rounds after the warm-up round (default 5; the site and script groups take 3 R)
#   --dir DIR   where the trees and scripts go (default /tmp/lumarix-bench, or /tmp/lumarix-bench-quick)
#   --no-window leave out the window runs (no virtual screen needed)
#   --no-write  print the table only, leave docs/benchmark.md alone
# Environment: LUMARIX_DISPLAY, the X display for the window runs (default :77); LUMARIX_BENCH_CPU, the
# CPU that everything runs on (default the last one).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Everything runs on one CPU: the Wine server, the contenders, the virtual screen. On a virtual machine a
# wake-up of a process on another, idle CPU can cost 20 µs, and Wine makes one for every call it hands to
# its server; on one CPU a round trip costs 2 µs, as on a physical machine. Unpinned, the same copy took
# 0.2 s or 1.3 s depending on whether the rest of the machine happened to be busy.
if [ -z "${LUMARIX_BENCH_CPU_PINNED:-}" ] && command -v taskset >/dev/null; then
  cpu=${LUMARIX_BENCH_CPU:-$(($(nproc --all) - 1))}
  exec env LUMARIX_BENCH_CPU_PINNED="$cpu" taskset -c "$cpu" bash "$0" "$@"
fi

quick=0 setup_only=0 rounds=5 dir= write=1 window=1 only=
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --setup) setup_only=1 ;;
    --rounds) rounds=$2; shift ;;
    --dir) dir=$2; shift ;;
    --no-window) window=0 ;;
    --no-write) write=0 ;;
    --only) only=,$2,; write=0; shift ;;
    *) echo "usage: tools/bench.sh [--quick] [--setup] [--rounds R] [--dir DIR] [--no-window] [--no-write] [--only GROUPS]" >&2
       exit 2 ;;
  esac
  shift
done

if [ $quick -eq 1 ]; then
  sizes=(n=0,100,400,1600 big=10x1 text=10000 comments=500000 long=10 ignored=100000 setup=0,1000,3000,10000)
  growth=(100 400 1600) site_n=400 setup_n=(1000 3000 10000) memory_n=10000
  [ "$rounds" = 5 ] && rounds=2
  dir=${dir:-/tmp/lumarix-bench-quick}
  write=0
else
  sizes=(n=0,1000,4000,16000 big=10x20 text=100000 comments=5000000 long=100 ignored=1000000 setup=0,10000,30000,100000)
  growth=(1000 4000 16000) site_n=4000 setup_n=(10000 30000 100000) memory_n=100000
  dir=${dir:-/tmp/lumarix-bench}
fi
if [ $setup_only -eq 1 ]; then
  sizes=("${sizes[-1]}")  # the Setup scripts alone, in a folder of their own
  dir=$dir-setup
  window=0 write=0
fi

# --- Build -----------------------------------------------------------------------------------------------
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" >/dev/null
fi
targets=(lumarixc measure baseline)
[ $window -eq 1 ] && targets+=(lumarix window_floor)
cmake --build build --target "${targets[@]}" >/dev/null
native=build/bench-native
mkdir -p "$native"
[ "$native/gen" -nt bench/gen.cc ] || g++ -std=c++20 -O2 -Wall -Wextra bench/gen.cc -o "$native/gen"
[ "$native/peak" -nt bench/peak.c ] || gcc -O2 -Wall -Wextra bench/peak.c -o "$native/peak"

# --- Wine and the virtual screen ---------------------------------------------------------------------------
export WINEPREFIX=$root/build/bench-wineprefix
. tools/wine-env.sh
display=${LUMARIX_DISPLAY:-:77}
trap 'bash tools/wine-prefix.sh stop; for p in ${holder_pid:-} ${xvfb_pid:-}; do kill "$p" 2>/dev/null; done; true' EXIT
if [ $window -eq 1 ] && ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
fi
export DISPLAY=$display
# A desktop session loads X resources when it starts (xrdb); a bare virtual screen has none. Xlib then
# rereads ~/.Xdefaults from disk at every XGetDefault, which Wine's X11 driver calls whenever a font is
# selected into a window's DC: four failed file opens for every status line painted. One resource makes
# the screen like a desktop's (it changes nothing that is drawn); a client that stays connected keeps the
# screen from resetting, which would drop it, whenever the last window program has ended.
if [ $window -eq 1 ]; then
  xprop -root -spy RESOURCE_MANAGER >/dev/null 2>&1 &
  holder_pid=$!
  if ! xprop -root RESOURCE_MANAGER | grep -q =; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'lumarix.benchmark: on'
  fi
fi
bash tools/wine-prefix.sh stop  # the benchmark's own prefix: its server must start on the pinned CPU
bash tools/wine-prefix.sh start
# Windows open in a Wine desktop of their own. On a bare X server no window manager answers when a window is
# hidden, and Wine's X11 driver then waits two seconds for it at every window's end; a desktop answers at once,
# as on a real one.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1

win() { echo "Z:${1//\//\\}"; }  # a Linux path as Wine names it
bin=$(win "$root/build/bin")
wdir=$(win "$dir")

# --- Trees and scripts ------------------------------------------------------------------------------------
stamp="${sizes[*]}"
if [ "$(cat "$dir/.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "bench: generating under $dir"
  rm -rf "$dir"
  "$native/gen" "$dir" "$wdir" "${sizes[@]}"
  for tree in "$dir"/n*/; do
    wine attrib +h "$(win "$tree")src\\h*.htm" /s >/dev/null 2>&1 || true
    wine attrib +s "$(win "$tree")src\\s*.htm" /s >/dev/null 2>&1 || true
  done
  echo "$stamp" >"$dir/.stamp"
fi
if [ $setup_only -eq 0 ]; then
  # The site's script with "update=yes": the same copies, each left when its target is up to date.
  for tree in "$dir"/n*/; do
    [ -f "$tree/site-update.lumarix" ] || sed 's/^\[Setup\]\r$/[Setup]\r\nupdate=yes\r/' "$tree/site.lumarix" >"$tree/site-update.lumarix"
  done
  # A script that writes one small text file: a run's start and end with a trace of work. (A run of the
  # empty script ends in the window's "did nothing" box.)
  [ -f "$dir/scripts/start.lumarix" ] ||
    printf '[Setup]\r\nDestination=%s\\out\r\n[TextBegin] start.txt\r\nx\r\n[TextEnd]\r\n' "$wdir" >"$dir/scripts/start.lumarix"
  # The ignored lines, then that small file: the program's cost per line, in a run that ends as a run does.
  [ -f "$dir/scripts/ignored-start.lumarix" ] ||
    cat "$dir/scripts/ignored.lumarix" "$dir/scripts/start.lumarix" >"$dir/scripts/ignored-start.lumarix"
  # Tree lines: the small files by one "**" line, and by one pattern line per folder; each also with
  # "update=yes", and with "prune=yes" too. The files and their folders are the same either way.
  for tree in "$dir"/n*/; do
    [ -f "$tree/tree-prune.lumarix" ] && continue
    head -n 5 "$tree/files.lumarix" >"$tree/head.part"
    { cat "$tree/head.part"; printf 'site/**\r\n'; } >"$tree/tree.lumarix"
    { cat "$tree/head.part"; for f in $(seq -w 0 19); do printf 'site/d%s/*\r\n' "$f"; done; } >"$tree/folders.lumarix"
    for s in tree folders; do
      sed 's/^\[Setup\]\r$/[Setup]\r\nupdate=yes\r/' "$tree/$s.lumarix" >"$tree/$s-update.lumarix"
    done
    sed 's/^\[Setup\]\r$/[Setup]\r\nupdate=yes\r\nprune=yes\r/' "$tree/tree.lumarix" >"$tree/tree-prune.lumarix"
  done
  # The memory group: a tree of memory_n small files, 100 folders of 10 subfolders each, copied by one "**"
  # line with update and prune, so that the run keeps every target it made.
  mem=$dir/m$memory_n
  if [ ! -f "$mem/tree.lumarix" ]; then
    rm -rf "$mem"
    python3 - "$mem/src/site" "$memory_n" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    folder = os.path.join(root, "a%02d" % (i % 100 // 10), "b%02d" % (i % 10))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "page%06d.htm" % i), "w") as f:
        f.write("<html><body>%d</body></html>\n" % i)
PY
    printf '[Setup]\r\nSource=%s\\m%s\\src\r\nDestination=%s\\out\r\nupdate=yes\r\nprune=yes\r\n[Copy]\r\nsite/**\r\n' \
      "$wdir" "$memory_n" "$wdir" >"$mem/tree.lumarix"
  fi
  # Long lines (the length of long.lumarix each): a Copy line, a text block's name, three Setup names, and a
  # Source of that length with 20 Copy lines and with none.
  long_mib=$(printf '%s\n' "${sizes[@]}" | sed -n 's/^long=//p')
  letters() { head -c $((long_mib << 20)) /dev/zero | tr '\0' "$1"; }
  head_dst=$(printf '[Setup]\r\nDestination=%s\\out\\\r\n' "$wdir")
  if [ ! -f "$dir/scripts/lines-setup.lumarix" ]; then
    { printf '%s[Copy]\r\n' "$head_dst"; letters x; printf '\r\n'; } >"$dir/scripts/lines-copy.lumarix"
    { printf '%s[TextBegin]' "$head_dst"; letters n; printf '\r\nline\r\n[TextEnd]\r\n'; } >"$dir/scripts/lines-text.lumarix"
    { printf '%s' "$head_dst"; for c in p q r; do letters $c; printf '=1\r\n'; done
      printf '[TextBegin] t.txt\r\nx\r\n[TextEnd]\r\n'; } >"$dir/scripts/lines-setup.lumarix"
    { printf '%sSource=' "$head_dst"; letters s; printf '\r\n[Copy]\r\n'; } >"$dir/scripts/lines-source-0.lumarix"
    { cat "$dir/scripts/lines-source-0.lumarix"; for _ in $(seq 20); do printf 'a.htm\r\n'; done; } \
      >"$dir/scripts/lines-source-20.lumarix"
  fi
  # Targets N folders deep ("a\a\...\x.htm" under out\), copied from a file beside the scripts.
  printf 'x' >"$dir/scripts/deep-src.htm"
  for n in 1000 4000 13000; do
    [ -f "$dir/scripts/deep-$n.lumarix" ] || {
      printf '[Setup]\r\nSource=%s\\scripts\\\r\nDestination=%s\\out\\\r\n[Copy]\r\ndeep-src.htm ' "$wdir" "$wdir"
      for _ in $(seq "$n"); do printf 'a\\'; done
      printf 'x.htm\r\n'; } >"$dir/scripts/deep-$n.lumarix"
  done
  hidden=$(wine attrib /s "$(win "$dir")\\n${site_n}\\src\\h*.htm" 2>/dev/null | grep -c ' H ' || true)
  [ "$hidden" -gt 0 ] || { echo "bench: the hidden attributes were not set" >&2; exit 1; }
fi

# --- Running one job ----------------------------------------------------------------------------------------
out=$dir/out
results=$dir/results.tsv
: >"$results"

# Runs the Windows command line "$2..." through the measuring launcher; $1 is the process name to report.
# --click (the window) and --console (standard error on a console window) before the command go to it.
measure() {
  local name=$1 flags=()
  shift
  while [ "$1" = --click ] || [ "$1" = --console ]; do flags+=("$1"); shift; done
  "$native/peak" "$name" wine "$bin\\measure.exe" --out "$wdir\\run.log" "${flags[@]}" -- "$@"
}

# Fills out/ as a first run would, untimed: by the program, or by xcopy for xcopy's own second run.
prepare() {
  local wtree=$1 job=$2
  if [ "$job" = xcopy-d2 ]; then wine xcopy.exe "$wtree\\src" "$wdir\\out" /e /i /y >/dev/null 2>&1 </dev/null
  else wine "$bin\\lumarixc.exe" "$wtree\\site-update.lumarix" >/dev/null 2>&1 </dev/null; fi
}

# For the run after 1 % of the files changed: sets the last-write time of every 100th small file in out/
# an hour back (as if its source had been edited since), and keeps the list and every site file's inode
# number and status-change time.
change_one_percent() {
  find "$out/site" -type f | sort | awk 'NR % 100 == 0' >"$dir/changed"
  xargs -d '\n' touch -d '-1 hour' <"$dir/changed"
  find "$out/site" -type f -printf '%i/%C@ %p\n' | sort -k2 >"$dir/inodes.before"
}

# After the run after 1 % changed: exactly the changed files were copied anew. A copy writes the file (in
# place, or beside it and moved over it), which changes its status-change time or its inode number; a file
# left up to date keeps both.
check_changed() {
  find "$out/site" -type f -printf '%i/%C@ %p\n' | sort -k2 >"$dir/inodes.after"
  local renewed
  renewed=$(join -1 2 -2 2 "$dir/inodes.before" "$dir/inodes.after" | awk '$2 != $3 {print $1}')
  if [ "$renewed" != "$(cat "$dir/changed")" ]; then
    echo "bench: the run after 1 % changed copied $(wc -l <<<"$renewed") files, not the $(wc -l <"$dir/changed") changed" >&2
    exit 1
  fi
}

# Runs job $2 of group $1 once and appends "group job round seconds peak_kib" to the results.
# The tree groups' jobs: a tree line against a line per folder (trees, at the site's size), the prune pass
# over an unchanged destination (prune, at the largest growth size), and the peak memory of a large tree
# (memory). A job ending in -2 runs on the tree its script's first run left (made untimed).
run_tree_job() {
  local group=$1 job=$2 round=$3 n tree wtree script first report seconds kib exit_code
  case "$group" in
    trees) n=$site_n ;;
    prune) n=${growth[-1]} ;;
    memory) n=m$memory_n ;;
  esac
  [ "$group" = memory ] && tree=$dir/$n wtree=$wdir\\$n || tree=$dir/n$n wtree=$wdir\\n$n
  case "$job" in
    tree | folders | tree-2 | folders-2) script=${job%-2}; [ "$job" != "$script" ] && script=$script-update ;;
    first | update-2) script=tree-update ;;
    prune-2 | mem-1 | mem-2) script=tree-prune; [ "$group" = memory ] && script=tree ;;
  esac
  first=$script
  [ "$job" = prune-2 ] && first=tree-update
  rm -rf "$out"
  [[ "$job" == *-2 ]] && wine "$bin\\lumarixc.exe" "$wtree\\$first.lumarix" >/dev/null 2>&1 </dev/null
  report=$(measure lumarixc.exe "$bin\\lumarixc.exe" "$wtree\\$script.lumarix")
  kib=$(awk '/^peak /{print $3}' <<<"$report")
  seconds=$(sed -n 's/^seconds=\([0-9.]*\) exit=.*/\1/p' <<<"$report")
  exit_code=$(sed -n 's/^seconds=.* exit=\([0-9]*\).*/\1/p' <<<"$report")
  if [ -z "$seconds" ] || [ "${exit_code:-1}" != 0 ]; then
    echo "bench: $group/$job failed: $report" >&2
    cat "$dir/run.log" >&2 2>/dev/null || true
    exit 1
  fi
  if [ "$round" = 0 ]; then
    local want got
    if [ "$group" = memory ]; then want="$memory_n"; else want=$(awk '$1 == "files" {print $2}' "$tree/expect"); fi
    got=$(find "$out" -type f | wc -l)
    [ "$want" = "$got" ] || { echo "bench: $group/$job left $got files in out/, expected $want" >&2; exit 1; }
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$group" "$job" "$round" "$seconds" "$kib" >>"$results"
}

# Runs job $2 of group $1 once and appends "group job round seconds peak_kib" to the results (and, for a deep
# target, the folders made). A job "KIND:SCRIPT=CODE" ends with exit code CODE, as its script means (a copy
# that fails, a stop); any other with 0.
run_job() {
  local group=$1 job=$2 round=$3 n=${1#files-} report
  case "$group" in trees | prune | memory) run_tree_job "$@"; return ;; esac
  local name=${job#*:} want_exit=0
  if [[ $name == *=* ]]; then want_exit=${name##*=}; name=${name%=*}; fi
  local script=${group%%-*}
  if [ "$group" = update ] || [ "$group" = progress ]; then script=site; fi
  if [ "$script" = site ]; then n=$site_n; fi
  local tree=$dir/n$n wtree=$wdir\\n$n
  rm -rf "$out"
  case "$job" in
    console-u2 | floor-u2 | xcopy-d2) prepare "$wtree" "$job" ;;
    console-u1pc) prepare "$wtree" "$job"; change_one_percent ;;
  esac
  case "$job" in
    console) report=$(measure lumarixc.exe "$bin\\lumarixc.exe" "$wtree\\$script.lumarix") ;;
    console-u*) report=$(measure lumarixc.exe "$bin\\lumarixc.exe" "$wtree\\site-update.lumarix") ;;
    floor-u*) report=$(measure baseline.exe "$bin\\baseline.exe" update "$wtree\\$script.plan") ;;
    xcopy-d2) report=$(measure xcopy.exe xcopy.exe "$wtree\\src" "$wdir\\out" /d /e /i /y) ;;
    baseline) report=$(measure baseline.exe "$bin\\baseline.exe" copy "$wtree\\$script.plan") ;;
    xcopy)
      if [ "$script" = site ]; then report=$(measure xcopy.exe xcopy.exe "$wtree\\src" "$wdir\\out" /e /i /y)
      else report=$(measure xcopy.exe xcopy.exe "$wtree\\src\\site" "$wdir\\out\\site" /e /i /y); fi ;;
    window) report=$(measure lumarix.exe --click "$bin\\lumarix.exe" "$wtree\\$script.lumarix") ;;
    window-quiet)
      report=$(LUMARIX_NO_PROGRESS=1 measure lumarix.exe --click "$bin\\lumarix.exe" "$wtree\\$script.lumarix") ;;
    console-live) report=$(measure lumarixc.exe --console "$bin\\lumarixc.exe" "$wtree\\$script.lumarix") ;;
    console-quiet)
      report=$(measure lumarixc.exe --console "$bin\\lumarixc.exe" --no-progress "$wtree\\$script.lumarix") ;;
    wfloor) report=$(measure window_floor.exe --click "$bin\\window_floor.exe" copy "$wtree\\$script.plan") ;;
    cp)
      if [ "$script" = site ]; then report=$("$native/peak" - cp -r "$tree/src" "$out")
      else mkdir -p "$out" && report=$("$native/peak" - cp -r "$tree/src/site" "$out/site"); fi ;;
    console:*) report=$(measure lumarixc.exe "$bin\\lumarixc.exe" "$wdir\\scripts\\$name.lumarix") ;;
    check:*) report=$(measure lumarixc.exe "$bin\\lumarixc.exe" --check "$wdir\\scripts\\$name.lumarix") ;;
    window:*) report=$(measure lumarix.exe --click "$bin\\lumarix.exe" "$wdir\\scripts\\$name.lumarix") ;;
    raw:*) report=$(measure baseline.exe "$bin\\baseline.exe" read "$wdir\\scripts\\$name.lumarix") ;;
    hold:*) report=$(measure baseline.exe "$bin\\baseline.exe" hold "$wdir\\scripts\\$name.lumarix") ;;
    wfloor:*) report=$(measure window_floor.exe --click "$bin\\window_floor.exe" read "$wdir\\scripts\\$name.lumarix") ;;
    deep:*) report=$(measure lumarixc.exe "$bin\\lumarixc.exe" "$wdir\\scripts\\deep-$name.lumarix") ;;
    mkdir:*) report=$(measure baseline.exe "$bin\\baseline.exe" mkdir "$wdir\\out$(printf '\\a%.0s' $(seq "$name"))") ;;
  esac
  local seconds kib exit_code
  kib=$(awk '/^peak /{print $3}' <<<"$report")
  if [ "$job" = cp ]; then
    seconds=$(awk '/^peak /{print $4}' <<<"$report")
    exit_code=$(awk '/^peak /{print $5}' <<<"$report")
  else
    seconds=$(sed -n 's/^seconds=\([0-9.]*\) exit=.*/\1/p' <<<"$report")
    exit_code=$(sed -n 's/^seconds=.* exit=\([0-9]*\).*/\1/p' <<<"$report")
  fi
  if [ -z "$seconds" ] || [ "${exit_code:-1}" != "$want_exit" ]; then
    echo "bench: $group/$job failed: $report" >&2
    cat "$dir/run.log" >&2 2>/dev/null || true
    exit 1
  fi
  [ "$round" = 0 ] && check_output "$group" "$job" "$tree"
  if [ "$round" = 0 ] && [ "$job" = console-u1pc ]; then check_changed; fi
  local made=
  [ "$group" = deep ] && made=$(($(find "$out" -type d 2>/dev/null | wc -l) - 1))
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$group" "$job" "$round" "$seconds" "$kib" "$made" >>"$results"
}

# After the warm-up run: the copiers must have left the files and bytes that the generator expects. cp and
# Wine 8's xcopy also copy the hidden and system files, which Lumarix's patterns and the floor pass over
# (that xcopy does not honour the missing /h).
check_output() {
  local group=$1 job=$2 tree=$3 script=${1%%-*}
  if [ "$group" = update ] || [ "$group" = progress ]; then script=site; fi
  case "$job" in *:*) return ;; esac
  local want got
  if [ "$job" = cp ] || [ "${job%-*}" = xcopy ]; then want=$(awk -v s="$script" '$1 == s {print $4, $5}' "$tree/expect")
  else want=$(awk -v s="$script" '$1 == s {print $2, $3}' "$tree/expect"); fi
  got=$({ find "$out" -type f -printf '%s\n' 2>/dev/null || true; } | awk '{n++; b += $1} END {print n + 0, b + 0}')
  if [ "$want" != "$got" ]; then
    echo "bench: $group/$job left $got (files bytes) in out/, expected $want" >&2
    exit 1
  fi
}

# Runs a group: one warm-up round (none when first_round is 1), then $1 counted rounds, each in an order
# rotated by one job.
run_group() {
  local group_rounds=$1 group=$2
  shift 2
  local jobs=("$@") count=$# r i
  printf 'bench: %-12s' "$group"
  for ((r = ${first_round:-0}; r <= group_rounds; r++)); do
    for ((i = 0; i < count; i++)); do run_job "$group" "${jobs[$(((i + r) % count))]}" "$r"; done
    printf '.'
  done
  echo
}

started=$(date +%s) load_start=$(cut -d' ' -f1-3 /proc/loadavg)
# The site and the script groups take three times as many rounds: their runs last from tens of
# milliseconds to half a second, and two runs of the same work differ by up to a fifth on this machine,
# while their targets are a few per cent.
short_rounds=$((rounds * 3))
setup_jobs=(console:setup-0)
for n in "${setup_n[@]}"; do setup_jobs+=("console:setup-$n"); done
# --setup runs the Setup group alone; --only runs the groups it names.
wanted() { [ $setup_only -eq 0 ] && { [ -z "$only" ] || [[ "$only" == *",$1,"* ]]; }; }
# The site in the window is compared with the console with each one's start-up taken off: their runs of a
# script that writes one small file, and the window floor's of the empty file, are in the group too.
if wanted site; then
  if [ $window -eq 1 ]; then
    run_group "$short_rounds" site console baseline xcopy window wfloor cp console:start window:start wfloor:empty
  else
    run_group "$short_rounds" site console baseline xcopy cp console:start
  fi
fi
# The progress: the console with its standard error on a console window, with the live line (and the count
# of the totals behind it) and with --no-progress; the window with its progress, and without it
# (LUMARIX_NO_PROGRESS, the window's switch for this).
if wanted progress; then
  if [ $window -eq 1 ]; then
    run_group "$short_rounds" progress console-live console-quiet window window-quiet
  else
    run_group "$short_rounds" progress console-live console-quiet
  fi
fi
# Runs with "update=yes": into an empty folder (u1), again on the unchanged result (u2), after 1 % of the
# files changed (u1pc); the floor that looks and skips, and xcopy /d, on the unchanged result.
if wanted update; then
  run_group "$short_rounds" update console console-u1 console-u2 console-u1pc floor-u1 floor-u2 xcopy xcopy-d2
fi
wanted trees && run_group "$short_rounds" trees tree folders tree-2 folders-2
wanted prune && run_group "$rounds" prune first update-2 prune-2
wanted memory && run_group 2 memory mem-1 mem-2
if wanted growth; then
  for n in 0 "${growth[@]}"; do run_group "$rounds" "files-$n" console baseline xcopy cp; done
fi
wanted reading && run_group "$short_rounds" reading console:comments raw:comments console:long raw:long
if wanted repaint; then
  if [ $window -eq 1 ]; then
    run_group "$short_rounds" repaint console:ignored-start window:ignored-start wfloor:ignored raw:ignored \
      console:start window:start wfloor:empty raw:empty
  else
    run_group "$short_rounds" repaint console:ignored-start raw:ignored console:start raw:empty
  fi
fi
if [ $setup_only -eq 1 ] || wanted setup; then run_group "$rounds" setup "${setup_jobs[@]}"; fi
# Lines of long.lumarix's length, run and checked, against their raw read (and the Copy line's script read into
# one buffer that holds it all: the floor of holding a line); and 20 Copy lines under a Source of that length
# against the same Setup section with none.
if wanted lines; then
  run_group "$short_rounds" lines console:lines-copy=3 check:lines-copy=4 raw:lines-copy hold:lines-copy \
    console:lines-text=1 check:lines-text=4 raw:lines-text console:lines-setup check:lines-setup raw:lines-setup \
    console:lines-source-20=3 console:lines-source-0 raw:lines-source-20
fi
# Targets 1,000, 4,000 and 13,000 folders deep, by the console and by a CreateDirectoryW loop on whole paths;
# each run once (they take minutes), only when asked for by name. Under Wine a whole path past the 4,096
# bytes of its Unix side fails (error 31), and so does the copy into such a folder: those runs end with 3.
if [ -n "$only" ] && [[ "$only" == *",deep,"* ]]; then
  first_round=1 run_group 1 deep deep:1000 mkdir:1000 deep:4000=3 mkdir:4000=1 deep:13000=3 mkdir:13000=1
fi
rm -rf "$out"
elapsed=$(($(date +%s) - started))

# --- The table ----------------------------------------------------------------------------------------------
machine="$(nproc --all) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(free -g | awk '/Mem:/ {print $2}') GiB,"
machine+=" $(. /etc/os-release && echo "$PRETTY_NAME"), $(wine --version);"
machine+=" all runs on CPU ${LUMARIX_BENCH_CPU_PINNED:-any}"
load=$(cut -d' ' -f1-3 /proc/loadavg)
table=$(awk -v rounds="$rounds" -v site_n="$site_n" -v growth="${growth[*]}" -v setup_n="${setup_n[*]}" -v memory_n="$memory_n" \
  -v setup_only="$setup_only" -v sizes="${sizes[*]}" \
  -v machine="$machine" -v load_start="$load_start" -v load="$load" -v elapsed="$elapsed" -f bench/report.awk "$results")
# A target that the last landing met (the table in docs/benchmark.md as committed) and this run misses is a
# regression: named first, and marked in its row. The quick run's sizes are not the document's.
if [ $quick -eq 0 ]; then
  previous=$(mktemp)
  git show HEAD:docs/benchmark.md >"$previous" 2>/dev/null || cp docs/benchmark.md "$previous" 2>/dev/null || true
  table=$(awk -f bench/regressions.awk "$previous" - <<<"$table")
  rm -f "$previous"
fi
echo "$table"
# The table goes between the two markers of docs/benchmark.md; the notes around it stay as written.
if [ $write -eq 1 ]; then
  doc=docs/benchmark.md
  mkdir -p docs
  [ -f "$doc" ] || printf '# Benchmark\n\n<!-- bench:begin -->\n<!-- bench:end -->\n' >"$doc"
  { sed '/<!-- bench:begin -->/q' "$doc"; echo "$table"; sed -n '/<!-- bench:end -->/,$p' "$doc"; } >"$doc.new"
  mv "$doc.new" "$doc"
  echo "bench: table written to $doc"
fi
