#!/usr/bin/env bash
# The Setup value "prune" on the real file system under Wine, in a Wine prefix of its own whose user's HOME is
# a scratch folder beside it (PREFIX-FOLDER.home), so that its Recycle Bin (Wine's: $HOME/.local/share/Trash)
# holds only what these runs put there. The prefix is made with that HOME: Wine links the profile's Desktop
# and Documents to the HOME it was made with, and finds the trash through them.
#   - a small site assembled by a tree line with exclude: the stale pages are taken away and found again in
#     the Recycle Bin, the folders they leave empty go, a killed run's scratch folder is cleared (not taken
#     into the Recycle Bin), and hidden files, what exclude names and a folder that is a symbolic link (and
#     what it leads to) stay; the dry run lists exactly what then goes, and the report counts it;
#   - a run with a failed copy takes nothing away;
#   - every folder a prune refuses is refused, in a dry run and then for real, and nothing there is touched;
#   - a volume with no Recycle Bin (a drive Wine reports as a network drive) keeps its stale files, and
#     prune=delete deletes them outright.
# Usage: prune_test.sh LUMARIXC.exe PREFIX-FOLDER
set -euo pipefail
exe=$1
export WINEPREFIX=$2
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d /tmp/lmx_prune.XXXXXX)
export HOME=$WINEPREFIX.home
mkdir -p "$HOME"
rm -rf "$HOME/.local/share/Trash"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/r:"
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
win() { echo "Z:${1//\//\\}"; }
fail() { echo "prune_test: $*" >&2; exit 1; }

# The prefix, made once: drive R: is a network drive, which has no Recycle Bin. Its server starts with no
# pipes attached.
wineserver -k 2>/dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wine reg add 'HKLM\Software\Wine\Drives' /v r: /d network /f </dev/null >/dev/null 2>&1
  wineserver -w
  wineserver -k 2>/dev/null || true
fi
mkdir -p "$work/nobin"
ln -sfn "$work/nobin" "$WINEPREFIX/dosdevices/r:"
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
trash=$HOME/.local/share/Trash/files

run() {  # run EXPECTED-EXIT NAME ARGS...: lumarixc in the work folder, output in NAME.out and NAME.err
  local expected=$1 name=$2 status=0
  shift 2
  (cd "$work" && wine "$exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null) || status=$?
  [ "$status" -eq "$expected" ] || { cat "$work/$name.err" >&2; fail "$name: exit $status, expected $expected"; }
}
listing() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }

# --- A small site ------------------------------------------------------------------------------------------
src=$work/src/site
dst=$work/dst
mkdir -p "$src/about" "$src/img/photos" "$src/drafts"
printf 'home' >"$src/index.htm"
printf 'about' >"$src/about/index.htm"
printf 'logo' >"$src/img/logo.gif"
printf 'one' >"$src/img/photos/1.jpg"
printf 'notes' >"$src/.notes"            # a dot file: hidden under Wine, passed over
printf 'wip' >"$src/drafts/wip.htm"       # left out by exclude
mkdir -p "$dst/img/photos" "$dst/gone/deeper" "$dst/.git" "$dst/~lmxffffff0.dir" "$dst/drafts" "$work/outside"
printf 'old page' >"$dst/old.htm"          # stale: no longer in the site
printf 'zero' >"$dst/img/photos/0.jpg"     # stale, in a folder that stays
printf 'x' >"$dst/gone/x.htm"              # stale, with its folders
printf 'y' >"$dst/gone/deeper/y.htm"
printf 'git' >"$dst/.git/config"           # hidden: kept
printf 'tmp' >"$dst/~lmxffffff0.dir/new.tmp"    # a killed run's scratch (no process has that id): cleared by the run, not pruned
printf 'Lumarix scratch folder. Lumarix makes its files here before they take their names, and removes it.\r\n' \
  >"$dst/~lmxffffff0.dir/lumarix.scratch"      # with the mark that tells it is the program's own
printf 'psd' >"$dst/keep.psd"              # named by exclude: kept
printf 'mine' >"$dst/drafts/mine.htm"      # in a folder named by exclude: kept
printf 'precious' >"$work/outside/precious.txt"
ln -s "$work/outside" "$dst/linked"        # a folder link: not entered, and what it leads to untouched
site_script() {  # the site's script, then the lines given
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nexclude=drafts/;*.psd\r\nprune=yes\r\n[Copy]\r\n**\r\n' \
    "$(win "$src")" "$(win "$dst")"
  for line in "$@"; do printf '%s\r\n' "$line"; done
}
site_script >"$work/site.lumarix"
W=$(win "$dst")

run 0 site-plan -n --summary site.lumarix
grep '): remove ' "$work/site-plan.out" | tr -d '\r' | sed 's/^site.lumarix(5): remove //' >"$work/planned" || true
sort "$work/planned" >"$work/planned.sorted"
printf '%s\n' "$W\\gone\\" "$W\\gone\\deeper\\" "$W\\gone\\deeper\\y.htm" "$W\\gone\\x.htm" "$W\\img\\photos\\0.jpg" \
  "$W\\old.htm" | sort >"$work/expected"
diff "$work/expected" "$work/planned.sorted" >&2 || fail "the dry run plans other removals"
# Each folder goes after what it held.
order=$(tr '\n' '|' <"$work/planned")
for pair in "gone\\deeper\\y.htm|gone\\deeper\\" "gone\\deeper\\|gone\\" "gone\\x.htm|gone\\"; do
  first=${pair%|*} second=${pair#*|}
  before=${order%%"$W\\$second|"*}
  [[ "$before" == *"$W\\$first|"* ]] || fail "the dry run takes $second away before $first"
done
grep -q ', 6 to remove, ' "$work/site-plan.err" || fail "the dry run's summary: $(tail -1 "$work/site-plan.err")"
[ ! -e "$dst/index.htm" ] && [ -e "$dst/old.htm" ] || fail "the dry run changed the destination"

run 0 site --summary --report site.json site.lumarix
got=$(listing "$dst")
want="./.git ./.git/config ./about ./about/index.htm ./drafts ./drafts/mine.htm ./img ./img/logo.gif ./img/photos ./img/photos/1.jpg ./index.htm ./keep.psd ./linked "
[ "$got" = "$want" ] || fail "the site left: $got"
for name in old.htm:'old page' 0.jpg:zero x.htm:x y.htm:y; do
  [ "$(cat "$trash/${name%%:*}" 2>/dev/null)" = "${name#*:}" ] || fail "${name%%:*} is not in the Recycle Bin"
done
[ "$(ls "$trash" | wc -l)" -eq 4 ] || fail "the Recycle Bin holds $(ls "$trash" | tr '\n' ' ')"
[ -L "$dst/linked" ] && [ "$(cat "$work/outside/precious.txt")" = precious ] || fail "the link or its target changed"
grep -qF "site.lumarix(5): warning: prune keeps the link $W\\linked: " "$work/site.err" ||
  fail "no warning for the link: $(cat "$work/site.err")"
grep -q ', 6 removed, ' "$work/site.err" || fail "the summary: $(tail -1 "$work/site.err")"
[ "$(grep -c '^remove ' "$work/site.out")" -eq 6 ] || fail "the status lines show $(grep -c '^remove ' "$work/site.out") removals"
python3 - "$work/site.json" "$work/planned" <<'PY'
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
planned = open(sys.argv[2], encoding="latin-1").read().split("\n")[:-1]
assert report["removed"] == planned, (report["removed"], planned)
assert report["totals"]["removed"] == 6, report["totals"]
PY

# Again: nothing is stale now, nothing goes.
run 0 again --summary site.lumarix
grep -q ', 0 removed, ' "$work/again.err" || fail "the second run: $(tail -1 "$work/again.err")"
[ "$(listing "$dst")" = "$want" ] || fail "the second run changed the site"

# --- A failed copy: nothing is taken away ------------------------------------------------------------------
printf 'stale' >"$dst/stale.htm"
site_script missing.htm >"$work/failed.lumarix"
run 3 failed failed.lumarix
[ -e "$dst/stale.htm" ] || fail "a run with a failure took a file away"
grep -q 'failed.lumarix(5): warning: prune removed nothing: the run had 1 failure' "$work/failed.err" ||
  fail "no word of why nothing was removed: $(cat "$work/failed.err")"
[ "$(ls "$trash" | wc -l)" -eq 4 ] || fail "the failed run put something in the Recycle Bin"

# --- Refused folders -------------------------------------------------------------------------------------------
profile=$(wine cmd /c 'echo %USERPROFILE%' </dev/null 2>/dev/null | tr -d '\r')
[ -n "$profile" ] || fail "no profile folder"
refused=('C:\' 'C:\windows' 'C:\windows\system32' 'C:\Program Files' 'C:\Program Files (x86)' "$profile"
         "$profile\\Desktop" "$profile\\Documents" "$(win "$work")" "$(win "$work/src")" "$(win "$work/src/site")")
mkdir -p "$work/scripts"
i=0
for folder in "${refused[@]}"; do
  i=$((i + 1))
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=yes\r\n[Copy]\r\n*.none\r\n' "$(win "$src")" "$folder" \
    >"$work/refused-$i.lumarix"
  run 3 "refused-plan-$i" -n "refused-$i.lumarix"
  ! grep -q '): remove ' "$work/refused-plan-$i.out" || fail "the dry run would clean $folder"
  grep -q "refused-$i.lumarix(4): error: prune refuses the Destination " "$work/refused-plan-$i.err" ||
    fail "$folder is not refused: $(cat "$work/refused-plan-$i.err")"
done
# The script itself in a folder of its own, which a Destination holds.
printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=yes\r\n[Copy]\r\n*.none\r\n' "$(win "$src")" \
  "$(win "$work/scripts")" >"$work/scripts/own.lumarix"
run 3 refused-script -n scripts/own.lumarix
grep -q "prune refuses the Destination .*: it holds the script" "$work/refused-script.err" || fail "the script's folder"
# For real now that no dry run would clean anything: a marker in each stays.
touch "$WINEPREFIX/drive_c/lmx-marker.txt" "$work/marker.txt"
i=0
for folder in "${refused[@]}"; do
  i=$((i + 1))
  run 3 "refused-$i" "refused-$i.lumarix"
done
[ -e "$WINEPREFIX/drive_c/lmx-marker.txt" ] && [ -e "$work/marker.txt" ] && [ -e "$src/index.htm" ] ||
  fail "a refused folder was cleaned"
[ "$(ls "$trash" | wc -l)" -eq 4 ] || fail "a refused run put something in the Recycle Bin"

# --- A volume with no Recycle Bin ----------------------------------------------------------------------------
mkdir -p "$work/nobin/site"
printf 'stale' >"$work/nobin/site/stale.htm"
printf '[Setup]\r\nSource=%s\r\nDestination=R:\\site\r\nprune=%s\r\n[Copy]\r\nindex.htm\r\n' "$(win "$src")" yes \
  >"$work/nobin.lumarix"
run 0 nobin nobin.lumarix
[ -e "$work/nobin/site/stale.htm" ] || fail "a file that cannot go to a Recycle Bin was taken away"
grep -qF 'nobin.lumarix(4): warning: prune keeps 1 file in R:\site\, first R:\site\stale.htm: they cannot go to a Recycle Bin' \
  "$work/nobin.err" || fail "no warning for the kept file: $(cat "$work/nobin.err")"
sed -i 's/prune=yes/prune=delete/' "$work/nobin.lumarix"
run 0 nobin-delete nobin.lumarix
[ ! -e "$work/nobin/site/stale.htm" ] && [ -e "$work/nobin/site/index.htm" ] || fail "prune=delete kept the file"
[ "$(ls "$trash" | wc -l)" -eq 4 ] || fail "a deleted file went to the Recycle Bin"
echo "prune_test: passed"
