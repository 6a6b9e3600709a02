#!/usr/bin/env bash
# Folders and files known by what they are, not by how they are spelt, on the real file system under Wine, in a
# Wine prefix of its own whose HOME (PREFIX-FOLDER.home) holds its Recycle Bin:
#   - a prune refuses a Destination that is, or holds, the Source folder or the script by another name: a
#     second drive letter (as subst makes), a symbolic link, "." from a current folder on such a drive, a
#     device form \\.\; and the known folders of the profile and the system reached by another drive;
#   - what the run copied is never pruned, whatever its spelling: two Destination lines naming one folder two
#     ways, a target reached through a link inside the Destination (dry run and real run alike);
#   - a tree line whose target folder lies inside its Source under another name does not nest itself;
#   - a copy onto its own source through a second drive letter, a link or a hard link fails as the same file.
# Usage: identity_test.sh LUMARIXC.exe PREFIX-FOLDER
set -euo pipefail
exe=$1
export WINEPREFIX=$2
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d /tmp/lmx_identity.XXXXXX)
export HOME=$WINEPREFIX.home
mkdir -p "$HOME"
rm -rf "$HOME/.local/share/Trash"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/m:"
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
win() { echo "Z:${1//\//\\}"; }
fail() { echo "identity_test: $*" >&2; exit 1; }

wineserver -k 2>/dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w
  wineserver -k 2>/dev/null || true
fi
# Drive M: is a second name for the work folder's data folder.
data=$work/data
mkdir -p "$data"
ln -sfn "$data" "$WINEPREFIX/dosdevices/m:"
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
trash=$HOME/.local/share/Trash/files

run() {  # run EXPECTED-EXIT NAME [--in FOLDER] ARGS...: lumarixc, output in NAME.out and NAME.err
  local expected=$1 name=$2 status=0 folder=$work
  shift 2
  if [ "$1" = --in ]; then folder=$2; shift 2; fi
  (cd "$folder" && wine "$exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null) || status=$?
  [ "$status" -eq "$expected" ] || { cat "$work/$name.err" >&2; fail "$name: exit $status, expected $expected"; }
}
trash_count() { ls "$trash" 2>/dev/null | wc -l; }
script() {  # script FILE SOURCE DEST [LINES...]: a pruning script
  local file=$1 source=$2 dest=$3
  shift 3
  { printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=yes\r\n[Copy]\r\n' "$source" "$dest"
    for line in "$@"; do printf '%s\r\n' "$line"; done; } >"$file"
}

src=$data/site
mkdir -p "$src/sub" "$data/scripts" "$work/links"
printf 'a' >"$src/a.htm"
printf 'b' >"$src/b.jpg"
printf 's' >"$src/sub/s.htm"
ln -sfn "$src" "$work/links/site"
ln -sfn "$data" "$work/links/data"

# --- A Destination that is or holds the Source or the script, by another name ---------------------------------
profile=$(wine cmd /c 'echo %USERPROFILE%' </dev/null 2>/dev/null | tr -d '\r')
[ -n "$profile" ] || fail "no profile folder"
cases=(
  "m:\\site|it holds the Source folder"
  "m:\\|it is the root of a drive or share"
  "$(win "$work/links/site")|it holds the Source folder"
  "$(win "$work/links/data")|it is the root of a drive or share"  # the root of M:
  "\\\\.\\$(win "$src")|it holds the Source folder"
  "$(win "$WINEPREFIX/drive_c/windows")|it is the Windows folder"
  "$(win "$WINEPREFIX/drive_c/Program Files")|it is a Program Files folder"
  "$profile\\Pictures|it is the user's"
  "$profile\\Music|it is the user's"
  "$profile\\AppData\\Roaming|it is the user's AppData folder"
)
touch "$WINEPREFIX/drive_c/windows/lmx-marker.txt" "$WINEPREFIX/drive_c/Program Files/lmx-marker.txt"
i=0
for entry in "${cases[@]}"; do
  i=$((i + 1))
  folder=${entry%%|*} reason=${entry#*|}
  script "$work/refused-$i.lumarix" "$(win "$src")" "$folder" '*.none'
  for mode in plan real; do
    if [ $mode = plan ]; then run 3 "refused-$mode-$i" -n "refused-$i.lumarix"
    else run 3 "refused-$mode-$i" "refused-$i.lumarix"; fi
    ! grep -q '): remove ' "$work/refused-$mode-$i.out" || fail "$mode: $folder would be cleaned"
    grep -qF "refused-$i.lumarix(4): error: prune refuses the Destination " "$work/refused-$mode-$i.err" &&
      grep -qF ": $reason" "$work/refused-$mode-$i.err" ||
      fail "$mode: $folder is not refused ($reason): $(cat "$work/refused-$mode-$i.err")"
  done
done
# "." from a current folder on the second drive letter, and the script's own folder by that drive.
script "$data/scripts/dot.lumarix" "$(win "$src")" '.' '*.none'
run 3 refused-dot --in "$src" 'm:\scripts\dot.lumarix'
grep -qF ': it holds the Source folder' "$work/refused-dot.err" || fail "Destination=. on m: $(cat "$work/refused-dot.err")"
script "$data/scripts/own.lumarix" "$(win "$src")" 'm:\scripts' '*.none'
run 3 refused-script "$(win "$data/scripts/own.lumarix")"
grep -qF ': it holds the script' "$work/refused-script.err" || fail "the script's folder: $(cat "$work/refused-script.err")"
[ -e "$src/a.htm" ] && [ -e "$src/b.jpg" ] && [ -e "$src/sub/s.htm" ] && [ -e "$data/scripts/own.lumarix" ] &&
  [ -e "$WINEPREFIX/drive_c/windows/lmx-marker.txt" ] && [ -e "$WINEPREFIX/drive_c/Program Files/lmx-marker.txt" ] ||
  fail "a refused folder was cleaned"
[ "$(trash_count)" -eq 0 ] || fail "a refused run put something in the Recycle Bin: $(ls "$trash")"

# --- What the run copied stays, whatever its spelling ----------------------------------------------------------
out=$data/out
mkdir -p "$out/real"
printf 'stale' >"$out/stale.htm"
ln -sfn "$out/real" "$out/alias"
{ printf '[Setup]\r\nSource=%s\r\nDestination=m:\\out\r\nprune=yes\r\n[Copy]\r\na.htm\r\nb.jpg alias\\b.jpg\r\n' "$(win "$src")"
  printf '[Setup]\r\nDestination=%s\r\n[Copy]\r\nsub\\s.htm\r\n' "$(win "$out")"; } >"$work/own.lumarix"
run 0 own-plan -n own.lumarix
removals=$(grep '): remove ' "$work/own-plan.out" | tr -d '\r' | sed 's/^.*: remove //' | tr '\n' ' ')
[ "$removals" = "m:\\out\\stale.htm " ] || fail "the dry run plans to remove: $removals"
run 0 own own.lumarix
for file in a.htm real/b.jpg sub/s.htm; do [ -e "$out/$file" ] || fail "the prune took $file, which the run copied"; done
[ ! -e "$out/stale.htm" ] && [ "$(cat "$trash/stale.htm")" = stale ] || fail "the stale page was not pruned"
[ "$(trash_count)" -eq 1 ] || fail "the Recycle Bin holds $(ls "$trash" | tr '\n' ' ')"

# --- A tree line into its own Source under another name -------------------------------------------------------
printf '[Setup]\r\nSource=%s\r\nDestination=m:\\site\\mirror\r\n[Copy]\r\n**\r\n' "$(win "$src")" >"$work/tree.lumarix"
run 0 tree-1 tree.lumarix
run 0 tree-2 tree.lumarix
[ -e "$src/mirror/a.htm" ] && [ -e "$src/mirror/sub/s.htm" ] || fail "the tree was not copied"
[ ! -e "$src/mirror/mirror" ] || fail "the tree line copied its own target folder: $(cd "$src" && find mirror | tr '\n' ' ')"
grep -qF 'warning: the folder' "$work/tree-2.err" && grep -qF 'mirror\ is not entered' "$work/tree-2.err" ||
  fail "no word of the target folder inside the tree: $(cat "$work/tree-2.err")"
rm -rf "$src/mirror"

# --- A copy onto its own source by another name -------------------------------------------------------------
ln -f "$src/a.htm" "$src/hard.htm"
printf 'keep' >"$src/keep.htm"
self_cases=(
  "m:\\site|keep.htm"
  "$(win "$work/links/site")|keep.htm"
  "$(win "$src")|a.htm hard.htm"
)
i=0
for entry in "${self_cases[@]}"; do
  i=$((i + 1))
  dest=${entry%%|*} line=${entry#*|}
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\n[Copy]\r\n%s\r\n' "$(win "$src")" "$dest" "$line" >"$work/self-$i.lumarix"
  run 3 "self-plan-$i" -n "self-$i.lumarix"
  run 3 "self-$i" "self-$i.lumarix"
  for mode in self-plan self; do
    grep -qF "self-$i.lumarix(5): " "$work/$mode-$i.err" && grep -qF ': source and target are the same file' "$work/$mode-$i.err" ||
      fail "$mode: a copy onto itself by $dest ($line): $(cat "$work/$mode-$i.err")"
  done
done
[ "$(cat "$src/keep.htm")" = keep ] && [ "$(cat "$src/a.htm")" = a ] || fail "a copy onto itself changed the file"
echo "identity_test: passed"
