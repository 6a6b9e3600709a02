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
#     prune=delete deletes them outright;
#   - a Source folder that is not there, and a prune past its limit, keep the mirror whole, with the same
#     reason from the run, the dry run and the check; two stale pages of forty go, and prune-limit lets more;
#   - two names of a (Unix) folder that differ by letter case only: the second fails its line on every run.
#   - the Recycle Bin's settings in the registry (a volume set to remove files at once, a largest size, the
#     policy that keeps nothing), which Wine's own bin ignores: a file the bin would not keep is kept with a
#     warning, or under prune=delete deleted outright and counted so, in the dry run too;
#   - a bin whose folder cannot be written, where the system deletes the file outright without a word: the
#     run reports it deleted outright, with a warning, never as in the Recycle Bin.
# Usage: prune_test.sh LUMARIXC.exe PREFIX-FOLDER
set -euo pipefail
exe=$1
export WINEPREFIX=$2
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d /tmp/lmx_prune.XXXXXX)
export HOME=$WINEPREFIX.home
mkdir -p "$HOME"
# A bin left unwritable by a run that was killed is made writable again first.
chattr -i "$HOME/.local/share/Trash/files" 2>/dev/null || true
chmod -R u+w "$HOME/.local/share/Trash" 2>/dev/null || true
rm -rf "$HOME/.local/share/Trash"
cleanup() {
  [ -z "${trash:-}" ] || { chattr -i "$trash" 2>/dev/null; chmod u+w "$trash" 2>/dev/null; } || true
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
# The Recycle Bin's settings that a case below writes, cleared first in case a run ended before it could.
bitbucket='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\BitBucket\Volume\{00000000-0000-0000-0000-00000000005a}'
policies='Software\Microsoft\Windows\CurrentVersion\Policies\Explorer'
reg_quiet() { wine reg "$@" </dev/null >/dev/null 2>&1; }
clear_settings() {
  reg_quiet delete "$bitbucket" /f || true
  reg_quiet delete "HKCU\\$policies" /v NoRecycleFiles /f || true
  reg_quiet delete "HKLM\\$policies" /v NoRecycleFiles /f || true
}
clear_settings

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
# --- Guards: a line that matched nothing, and the limit ----------------------------------------------------
# The run, its dry run and the check say the same on the line of prune, and nothing goes.
same_reason() {  # same_reason NAME LINE-START: the run, dry run and check of NAME.lumarix give that line
  local name=$1 line=$2
  run 3 "$name-plan" -n "$name.lumarix"
  run 4 "$name-check" --check "$name.lumarix"
  run 3 "$name" "$name.lumarix"
  for out in "$name-plan.err" "$name-check.out" "$name.err"; do
    grep -qF "$line" "$work/$out" || fail "$out does not say: $line ($(cat "$work/$out"))"
  done
  ! grep -q '): remove ' "$work/$name-plan.out" || fail "the dry run of $name removes something"
}
mirror=$work/mirror
mkdir -p "$work/pages" "$mirror"
for i in $(seq 1 40); do printf 'page %s' "$i" >"$mirror/p$i.htm"; done
for i in $(seq 1 38); do printf 'page %s' "$i" >"$work/pages/p$i.htm"; done
mirror_script() {  # SOURCE, then more Setup lines
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=yes\r\n' "$1" "$(win "$mirror")"
  shift
  for line in "$@"; do printf '%s\r\n' "$line"; done
  printf '[Copy]\r\n*.htm\r\n'
}
# A typo in Source: the pattern matches nothing, and the mirror stays whole.
mirror_script "$(win "$work/pagez")" >"$work/typo.lumarix"
same_reason typo "typo.lumarix(4): error: prune removes nothing from $(win "$mirror")\: line 6 matched nothing: the Source folder $(win "$work/pagez")\ does not exist"
[ "$(ls "$mirror" | wc -l)" -eq 40 ] || fail "the typo run took pages away"
[ "$(ls "$trash" | wc -l)" -eq 4 ] || fail "the typo run put something in the Recycle Bin"
# Two stale pages of forty go as before.
mirror_script "$(win "$work/pages")" >"$work/two.lumarix"
run 0 two --summary two.lumarix
[ ! -e "$mirror/p39.htm" ] && [ ! -e "$mirror/p40.htm" ] && [ "$(ls "$mirror" | wc -l)" -eq 38 ] ||
  fail "two stale pages of forty: $(ls "$mirror" | tr '\n' ' ')"
[ "$(ls "$trash" | wc -l)" -eq 6 ] || fail "the two stale pages are not in the Recycle Bin"
# A line that now copies 11 pages of the 38: 27 would go, more than half, until prune-limit says 27.
mirror_script "$(win "$work/pages")" >"$work/most.lumarix"
sed -i 's/^\*\.htm\r$/p1*.htm\r/' "$work/most.lumarix"
same_reason most "most.lumarix(4): error: prune removes nothing from $(win "$mirror")\: it would remove 27 of the 38 files it holds, more than half of them; set prune-limit=27 or prune-limit=all"
[ "$(ls "$mirror" | wc -l)" -eq 38 ] || fail "the run past the limit took pages away"
mirror_script "$(win "$work/pages")" prune-limit=27 >"$work/most27.lumarix"
sed -i 's/^\*\.htm\r$/p1*.htm\r/' "$work/most27.lumarix"
run 0 most27 most27.lumarix
[ "$(ls "$mirror" | wc -l)" -eq 11 ] || fail "prune-limit=27 left $(ls "$mirror" | wc -l) pages"
[ "$(ls "$trash" | wc -l)" -eq 33 ] || fail "the 27 pages are not in the Recycle Bin"

# --- Two names that differ by letter case only -------------------------------------------------------------
# A Unix folder holds page.htm and Page.htm; Windows names are one file. The second fails its line, on every
# run (never "up to date" while its content never arrives), and the dry run and check say so too.
mkdir -p "$work/cased" "$work/cased-out"
printf 'lower' >"$work/cased/page.htm"
printf 'upper' >"$work/cased/Page.htm"
printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nupdate=yes\r\n[Copy]\r\n*.htm\r\n' "$(win "$work/cased")" \
  "$(win "$work/cased-out")" >"$work/cased.lumarix"
for pass in 1 2; do
  run 3 "cased-$pass" cased.lumarix
  grep -q "^cased.lumarix(6): error: cannot copy .* land on one target" "$work/cased-$pass.err" ||
    fail "pass $pass: no failure for the second name: $(cat "$work/cased-$pass.err")"
  ! grep -q "up to date" "$work/cased-$pass.err" || fail "pass $pass: a name left up to date"
done
failure=$(grep -o 'cannot copy .* land on one target' "$work/cased-2.err")
run 3 cased-plan -n cased.lumarix
run 4 cased-check --check cased.lumarix
grep -qF "cased.lumarix(6): error: $failure" "$work/cased-plan.err" || fail "the dry run: $(cat "$work/cased-plan.err")"
grep -qF "cased.lumarix(6): error: $failure" "$work/cased-check.out" || fail "the check: $(cat "$work/cased-check.out")"
[ "$(ls "$work/cased-out" | wc -l)" -eq 1 ] ||
  fail "the target folder holds $(ls "$work/cased-out")"

# --- The Recycle Bin's settings ------------------------------------------------------------------------------
# Each row: a registry value, the prune mode, and where each stale file ends: in the bin, kept, or deleted
# outright. small.htm has 5 bytes, big.bin 2 MiB. Wine gives drive Z: the volume GUID of $bitbucket.
settings_cases=(
  "nuke|$bitbucket|NukeOnDelete|1|yes|kept kept"
  "nuke-delete|$bitbucket|NukeOnDelete|1|delete|deleted deleted"
  "capacity|$bitbucket|MaxCapacity|1|yes|bin kept"
  "capacity-delete|$bitbucket|MaxCapacity|1|delete|bin deleted"
  "user-policy|HKCU\\$policies|NoRecycleFiles|1|yes|kept kept"
  "machine-policy|HKLM\\$policies|NoRecycleFiles|1|delete|deleted deleted"
  "nuke-off|$bitbucket|NukeOnDelete|0|yes|bin bin"
)
for row in "${settings_cases[@]}"; do
  IFS='|' read -r name key value data mode fates <<<"$row"
  read -r small_fate big_fate <<<"$fates"
  clear_settings
  reg_quiet add "$key" /v "$value" /t REG_DWORD /d "$data" /f
  site=$work/settings/$name
  rm -rf "$site" && mkdir -p "$site"
  small=small-$name.htm big=big-$name.bin
  printf 'stale' >"$site/$small"
  head -c $((2 << 20)) /dev/zero >"$site/$big"
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=%s\r\nprune-limit=all\r\n[Copy]\r\nindex.htm\r\n' \
    "$(win "$src")" "$(win "$site")" "$mode" >"$work/$name.lumarix"
  in_bin=0 kept=0 deleted=0
  for fate in "$small_fate" "$big_fate"; do
    case $fate in bin) in_bin=$((in_bin + 1)) ;; kept) kept=$((kept + 1)) ;; deleted) deleted=$((deleted + 1)) ;; esac
  done
  removed=$((in_bin + deleted))
  outright=""
  [ "$deleted" -eq 0 ] || outright=", $deleted of them to delete outright"
  run 0 "$name-plan" -n --summary "$name.lumarix"
  [ "$(grep -c '): remove ' "$work/$name-plan.out")" -eq "$removed" ] || fail "$name: the dry run plans $(cat "$work/$name-plan.out")"
  grep -q ", $removed to remove$outright, " "$work/$name-plan.err" || fail "$name: the dry run's summary: $(tail -1 "$work/$name-plan.err")"
  bin_before=$(ls "$trash" | wc -l)
  run 0 "$name" --summary --report "$name.json" "$name.lumarix"
  [ "$(ls "$trash" | wc -l)" -eq $((bin_before + in_bin)) ] || fail "$name: the Recycle Bin holds $(ls "$trash" | tr '\n' ' ')"
  for pair in "$small:$small_fate" "$big:$big_fate"; do
    file=${pair%%:*} fate=${pair#*:}
    here=no there=no
    [ -e "$site/$file" ] && here=yes
    [ -e "$trash/$file" ] && there=yes
    case $fate in
      bin) [ "$here/$there" = no/yes ] || fail "$name: $file is not in the Recycle Bin (left: $here, in the bin: $there)" ;;
      kept) [ "$here/$there" = yes/no ] || fail "$name: $file was not kept (left: $here, in the bin: $there)" ;;
      deleted) [ "$here/$there" = no/no ] || fail "$name: $file was not deleted outright (left: $here, in the bin: $there)" ;;
    esac
  done
  grep -q ", $removed removed${outright/to delete/deleted}, " "$work/$name.err" || fail "$name: the summary: $(tail -1 "$work/$name.err")"
  if [ "$kept" -gt 0 ]; then
    grep -qF "$name.lumarix(4): warning: prune keeps $kept file" "$work/$name.err" || fail "$name: no warning for the kept files: $(cat "$work/$name.err")"
  fi
  ! grep -q "prune deleted" "$work/$name.err" || fail "$name: a file was deleted against the settings: $(cat "$work/$name.err")"
  python3 - "$work/$name.json" "$(win "$site")" "$small_fate" "$small" "$big_fate" "$big" <<'PY' || fail "$name: the report"
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
folder = sys.argv[2]
deleted = [folder + "\\" + name for fate, name in zip(sys.argv[3::2], sys.argv[4::2]) if fate == "deleted"]
assert sorted(report["deleted_outright"]) == sorted(deleted), report["deleted_outright"]
assert report["totals"]["deleted_outright"] == len(deleted), report["totals"]
PY
done
clear_settings

# --- A Recycle Bin that cannot be written -------------------------------------------------------------------
# The bin answers, but the system cannot put the file there and deletes it outright, without a word. Root
# writes into a folder without write rights, so the folder is also made immutable where it may be.
chmod a-w "$trash"
if touch "$trash/.probe" 2>/dev/null; then
  rm -f "$trash/.probe"
  chattr +i "$trash" 2>/dev/null || true
fi
if touch "$trash/.probe" 2>/dev/null; then
  rm -f "$trash/.probe"
  echo "prune_test: the Recycle Bin's folder cannot be made unwritable here: that case is not tried"
else
  site=$work/fullbin
  mkdir -p "$site"
  printf 'one' >"$site/one.htm"
  printf 'two' >"$site/two.htm"
  printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\nprune=yes\r\nprune-limit=all\r\n[Copy]\r\nindex.htm\r\n' \
    "$(win "$src")" "$(win "$site")" >"$work/fullbin.lumarix"
  bin_before=$(ls "$trash" | wc -l)
  run 0 fullbin --summary --report fullbin.json fullbin.lumarix
  [ "$(listing "$site")" = "./index.htm " ] || fail "the run with a bin that cannot be written left $(listing "$site")"
  [ "$(ls "$trash" | wc -l)" -eq "$bin_before" ] || fail "the Recycle Bin that cannot be written changed"
  grep -qF "fullbin.lumarix(4): warning: prune deleted 2 files in $(win "$site")\\ outright, first " "$work/fullbin.err" ||
    fail "no warning for the files deleted outright: $(cat "$work/fullbin.err")"
  grep -q ', 2 removed, 2 of them deleted outright, ' "$work/fullbin.err" || fail "the summary: $(tail -1 "$work/fullbin.err")"
  python3 - "$work/fullbin.json" "$(win "$site")" <<'PY' || fail "the report of the bin that cannot be written"
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
gone = sorted(sys.argv[2] + "\\" + name for name in ("one.htm", "two.htm"))
assert sorted(report["deleted_outright"]) == gone, report["deleted_outright"]
assert report["totals"]["removed"] == 2 and report["totals"]["deleted_outright"] == 2, report["totals"]
PY
fi
chattr -i "$trash" 2>/dev/null || true
chmod u+w "$trash"
echo "prune_test: passed"
