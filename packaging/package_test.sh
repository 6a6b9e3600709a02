#!/usr/bin/env bash
# The packages made by tools/package.sh, used as a user would use them, under Wine's own msiexec in a fresh
# Wine prefix of this test's own (never the other tests' prefix), with Wine's desktop-menu writer switched
# off so that nothing reaches the menus of the machine. The Windows Installer package installs silently
# with its files (the user guide among them, every link of it inside the package), Start-menu shortcuts
# and file type; the installed console runs the example, the installed window shows its version when the
# shell opens a script, and writes at its start exactly the file-type values that the package installed;
# a repair restores what was lost, a newer package replaces the installed one, and a silent removal leaves
# nothing but the user's settings. The zip holds the same files, and its console runs the example. Needs a
# display (DISPLAY) for the window.
# Usage: package_test.sh BUILD-FOLDER
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: package_test.sh BUILD-FOLDER}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "package_test: needs a display for the window (DISPLAY); tools/test.sh provides one" >&2
  exit 1
fi

work=$(mktemp -d /tmp/lmx_package.XXXXXX)
export WINEPREFIX=$work/prefix HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree,mshtml='
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$HOME"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() {  # check WHAT COMMAND...: runs the command, reports WHAT as passed or failed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
stop() { fail "$*"; echo "$failures failure(s); stopped" >&2; exit 1; }
# A Wine program with no terminal attached; its output without the CRs.
w() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
seconds_since() { awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'; }

# The packages: the build's version, and a newer one for the upgrade (Windows Installer compares only the
# first three fields, so the third one goes up).
version=$(sed -n 's/^#define LUMARIX_VERSION_TEXT "\(.*\)"$/\1/p' "$build/res/lumarix_version.h")
IFS=. read -r major minor patch tweak <<<"$version"
next=$major.$minor.$((patch + 1)).${tweak:-0}
bash "$root/tools/package.sh" --build "$build" --out "$work/dist" >/dev/null || stop "package.sh $version"
bash "$root/tools/package.sh" --build "$build" --out "$work/dist" --version "$next" >/dev/null ||
  stop "package.sh --version $next"
# A version past Windows Installer's limits makes no package.
for bad in 256.0.0.0 1.256.0.0 1.0.65536.0; do
  if bash "$root/tools/package.sh" --build "$build" --out "$work/bad" --version "$bad" >/dev/null 2>&1 ||
     [ -e "$work/bad/lumarix-$bad-win64.msi" ]; then
    stop "package.sh --version $bad made a package"
  fi
done
msi=$work/dist/lumarix-$version-win64.msi zip=$work/dist/lumarix-$version-win64.zip
next_msi=$work/dist/lumarix-$next-win64.msi
for package in "$msi" "$zip"; do
  echo "$(basename "$package"): $(stat -c %s "$package") bytes"
done

# The version strings of the program file, as the window and the installed programs should show them.
resource_string() { strings -el "$build/bin/lumarix.exe" | grep -A1 -xF "$1" | sed -n 2p; }
product=$(resource_string ProductName) company=$(resource_string CompanyName)
description=$(resource_string FileDescription) file_version=$(resource_string FileVersion)
[ "$(resource_string ProductVersion)" = "$version" ] || stop "the program's version resource does not say $version"

start=$(date +%s.%N)
wineboot -i </dev/null >/dev/null 2>&1
# The server and background services start once, with no pipes attached, so later captured runs do not
# wait for them.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
echo "fresh Wine prefix: $(seconds_since "$start") s"

install_win='C:\Program Files\Lumarix'
install=$WINEPREFIX/drive_c/Program\ Files/Lumarix
settings_key='HKCU\Software\Quendalith\lumarix'
# The file type as the program registers it at every start: key|value name ("" the default)|data.
file_type=(
  'HKCR\MIME\Database\Content Type\application/x-lumarix|Extension|.lumarix'
  'HKCR\.lumarix||Lumarix-Config.1'
  'HKCR\.lumarix|Content Type|application/x-lumarix'
  'HKCR\Lumarix-Config.1||Lumarix configuration file'
  "HKCR\\Lumarix-Config.1\\shell\\open\\command||\"$install_win\\lumarix.exe\" \"%1\""
)
file_type_roots=('HKCR\MIME\Database\Content Type\application/x-lumarix' 'HKCR\.lumarix' 'HKCR\Lumarix-Config.1')

msiexec() {  # msiexec LABEL ARGUMENT...: a silent msiexec run, timed; its exit status
  local label=$1 start status
  shift
  start=$(date +%s.%N)
  wine msiexec "$@" /qn </dev/null >/dev/null 2>&1
  status=$?
  echo "$label: $(seconds_since "$start") s (exit $status)"
  return $status
}
reg_value() {  # reg_value KEY NAME: the data of a value ("" names the default value); status 1 when absent
  local out
  if [ -n "$2" ]; then out=$(w reg query "$1" /v "$2"); else out=$(w reg query "$1" /ve); fi || return 1
  grep -q '    REG_' <<<"$out" || return 1
  sed -n 's/^    .*    REG_[A-Z_]*    //p; s/^    .*    REG_[A-Z_]*$//p' <<<"$out" | head -n 1
}
file_type_registered() {
  local entry key name data actual ok=0
  for entry in "${file_type[@]}"; do
    IFS='|' read -r key name data <<<"$entry"
    if ! actual=$(reg_value "$key" "$name"); then
      echo "  missing: $key [$name]" >&2
      ok=1
    elif [ "$actual" != "$data" ]; then
      echo "  $key [$name]: '$actual', expected '$data'" >&2
      ok=1
    fi
  done
  return $ok
}
file_type_gone() {
  local key ok=0
  for key in "${file_type_roots[@]}"; do
    if w reg query "$key" >/dev/null; then echo "  still there: $key" >&2; ok=1; fi
  done
  return $ok
}
file_type_dump() { local key; for key in "${file_type_roots[@]}"; do w reg query "$key" /s; done; }
installed_programs() { w uninstaller --list | grep -F "|||$product"; }
one_installed_program() {  # one_installed_program VERSION: exactly one entry, with the version resource's names
  local entries code key
  entries=$(installed_programs)
  [ "$(grep -c . <<<"$entries")" -eq 1 ] || { echo "  installed programs: ${entries:-none}" >&2; return 1; }
  code=${entries%%|*}
  key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
  [ "$(reg_value "$key" DisplayName)" = "$product" ] && [ "$(reg_value "$key" Publisher)" = "$company" ] &&
    [ "$(reg_value "$key" DisplayVersion)" = "$1" ] || { w reg query "$key" >&2; return 1; }
}
shortcuts() { find "$WINEPREFIX/drive_c" -name "$product.lnk" -o -name "$product user guide.lnk"; }
start_menu_shortcut() {  # start_menu_shortcut NAME FILE: exactly one NAME.lnk, in a Start menu's programs, to FILE
  local found
  found=$(find "$WINEPREFIX/drive_c" -name "$1.lnk")
  [ "$(grep -c . <<<"$found")" -eq 1 ] && [[ $found == */Start\ Menu/Programs/$1.lnk ]] &&
    strings "$found" | grep -qxF "$install_win\\$2" || { echo "  shortcuts: ${found:-none}" >&2; return 1; }
}
start_menu_shortcuts() {  # the window program's and the user guide's
  start_menu_shortcut "$product" lumarix.exe && start_menu_shortcut "$product user guide" "$guide_name"
}
# The user guide: one HTML file that opens with a double-click, headed by the package's version, holding
# every page of docs/guide, every link of it leading inside it or to a file the package installs.
guide_name="$product user guide.html"
guide_is() {  # guide_is FILE VERSION
  python3 "$root/packaging/check_guide.py" "$1" "$2" "$root/docs/guide"
}
hidden() { w attrib "$1" | cut -c 1-12 | grep -q H; }  # the attribute letters come before the name
# The tree the example script makes, from the site in examples/ (the hidden draft page skipped, the backup
# file that exclude names left out).
example_tree=(about.htm assets/data/links.json assets/js/menu.js contact.htm css/style.css img/banner.gif
              img/logo.gif index.htm info/about.htm pics/banner.gif pics/logo.gif read_me.txt robots.txt)
example_made() {  # example_made FOLDER: the example's tree, its files copied from the example site
  local made
  made=$(cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  diff <(printf '%s\n' "${example_tree[@]}") - <<<"$made" >&2 &&
    cmp "$1/index.htm" "$root/examples/site/index.htm" && cmp "$1/pics/logo.gif" "$root/examples/site/img/logo.gif"
}
no_menu_entries() { [ -z "$(find "$HOME" -iname "*$product*")" ]; }
# The user's PATH (HKEY_CURRENT_USER\Environment): an entry of the user's own is there before the install,
# the install folder is appended to it once, and the removal takes off only the install folder.
user_path_entry='C:\Users\Public\tools'
path_entries() { reg_value 'HKCU\Environment' PATH | tr ';' '\n' | grep .; }
on_user_path() {  # on_user_path: the user's entry, then the install folder once, and nothing else
  diff <(printf '%s\n' "$user_path_entry" "$install_win\\") <(path_entries) >&2
}
off_user_path() {  # off_user_path: the user's entry alone
  diff <(printf '%s\n' "$user_path_entry") <(path_entries) >&2
}
by_name_in_a_console() {  # a new console, in a folder without it, runs lumarixc by its name alone
  local out
  out=$(cd "$work" && w cmd /c 'lumarixc --version')
  [ "$out" = "lumarixc ($product) $version" ] || { echo "  cmd /c lumarixc --version: $out" >&2; return 1; }
}
w reg add 'HKCU\Environment' /v PATH /t REG_EXPAND_SZ /d "$user_path_entry" /f >/dev/null

# Install.
msiexec "silent install" /i "$(winpath "$msi")" || stop "msiexec /i exit status"
check "the install folder is appended to the user's PATH" on_user_path
check "a new console runs lumarixc by its name" by_name_in_a_console
check "lumarix.exe is the build's" cmp "$install/lumarix.exe" "$build/bin/lumarix.exe"
check "lumarixc.exe is the build's" cmp "$install/lumarixc.exe" "$build/bin/lumarixc.exe"
check "the user guide" guide_is "$install/$guide_name" "$version"
check "the example script" cmp "$install/examples/site.lumarix" "$root/examples/site.lumarix"
check "the example site" diff -r "$install/examples/site" "$root/examples/site"
check "the draft page is hidden" hidden "$install_win\\examples\\site\\draft.htm"
check "one Start-menu shortcut each to lumarix.exe and to the user guide" start_menu_shortcuts
check "nothing in the machine's menus" no_menu_entries
check "the file type is registered before the first start" file_type_registered
installed_dump=$(file_type_dump)  # as the package wrote it; the program's starts below write it again
check "one installed program, named as the version resource says" one_installed_program "$version"

# The installed console runs a copy of the installed example.
mkdir -p "$work/run"
w xcopy /e /i /h /k "$install_win\\examples" "$(winpath "$work/run/examples")" >/dev/null
(cd "$work/run/examples" && w "$install_win\\lumarixc.exe" site.lumarix >"$work/run/output")
check "the installed lumarixc.exe runs the example" [ $? -eq 0 ]
check "the example made its tree" example_made "$work/run/build/example-site"

# The shell opens the copied script with the installed window program: its window shows the version, and
# at its end it stores the script as the user's setting.
caption="$description v$file_version"
find_window() {  # find_window SECONDS: waits for the window with the caption
  local _
  for _ in $(seq $(($1 * 4))); do
    xdotool search --name "^${caption//./\\.}\$" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}
window_gone() {
  local _
  for _ in $(seq 80); do
    xdotool search --name "^${caption//./\\.}\$" >/dev/null 2>&1 || return 0
    sleep 0.25
  done
  return 1
}
script_win=$(winpath "$work/run/examples/site.lumarix")
wine start /unix "$work/run/examples/site.lumarix" </dev/null >/dev/null 2>&1
check "the shell opens a script in the installed window, captioned \"$caption\"" find_window 30
w taskkill /im lumarix.exe >/dev/null
check "the window closes" window_gone
stored_config() {
  local _
  for _ in $(seq 80); do
    [ "$(reg_value "$settings_key" Config 2>/dev/null)" = "$script_win" ] && return 0
    sleep 0.25
  done
  return 1
}
check "the window stored the opened script in the user's settings" stored_config

# The window program's own registration at its start is exactly what the package installed: with the
# file-type keys removed, a start writes them again, and they read as the package wrote them.
for key in "${file_type_roots[@]}"; do w reg delete "$key" /f >/dev/null; done
(cd "$work/run" && wine "$install_win\\lumarix.exe" </dev/null >/dev/null 2>&1) &
window=$!
ended() {  # ended PID: waits up to 20 s for the process to end
  local _
  for _ in $(seq 80); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.25
  done
  return 1
}
if find_window 30; then
  w taskkill /im lumarix.exe >/dev/null
  check "lumarix.exe started from the install folder ends on being closed" ended $window
  check "the program registers at its start what the package installed" \
    diff <(echo "$installed_dump") <(echo "$(file_type_dump)")
else
  kill $window 2>/dev/null
  fail "lumarix.exe started from the install folder shows its window"
fi

# The zip holds the same files, and its console runs the example. The zip cannot carry the draft page's
# hidden attribute; it is set here as tools/run-example.sh does.
mkdir -p "$work/zip"
check "the zip unpacks" unzip -q "$zip" -d "$work/zip"
unpacked=$work/zip/lumarix-$version-win64
check "the zip holds the files the package installs" diff -r "$install" "$unpacked"
w attrib +h "$(winpath "$unpacked/examples/site/draft.htm")"
(cd "$unpacked/examples" && w ../lumarixc.exe site.lumarix >/dev/null)
check "the zip's lumarixc.exe runs the example" [ $? -eq 0 ]
check "the zip's example made its tree" example_made "$unpacked/build/example-site"

# Repair: lost and damaged files and a removed key come back.
cp "$install/$guide_name" "$work/guide.html"
rm "$install/lumarixc.exe" "$install/examples/site/img/logo.gif"
echo damaged >"$install/$guide_name"
w reg delete 'HKCR\Lumarix-Config.1\shell' /f >/dev/null
if ! msiexec "repair (msiexec /fa)" /fa "$(winpath "$msi")"; then
  # Wine's msiexec does not carry out /f; the same repair, as Windows Installer's properties.
  msiexec "repair (REINSTALL=ALL REINSTALLMODE=a)" /i "$(winpath "$msi")" REINSTALL=ALL REINSTALLMODE=a ||
    fail "repair exit status"
fi
check "repair: the lost console is back" cmp "$install/lumarixc.exe" "$build/bin/lumarixc.exe"
check "repair: the lost picture is back" cmp "$install/examples/site/img/logo.gif" "$root/examples/site/img/logo.gif"
check "repair: the user guide is whole again" cmp "$install/$guide_name" "$work/guide.html"
check "repair: the file type is whole again" file_type_registered
check "repair: still one installed program" one_installed_program "$version"

# Upgrade: the newer package replaces the installed one.
msiexec "upgrade to $next" /i "$(winpath "$next_msi")" || fail "upgrade exit status"
check "upgrade: one installed program, version $next" one_installed_program "$next"
check "upgrade: the new package's files" guide_is "$install/$guide_name" "$next"
check "upgrade: the programs" cmp "$install/lumarix.exe" "$build/bin/lumarix.exe"
check "upgrade: the example" diff -r "$install/examples/site" "$root/examples/site"
check "upgrade: one Start-menu shortcut each" start_menu_shortcuts
check "upgrade: the file type" file_type_registered
check "upgrade: the user's settings stay" stored_config
check "upgrade: the install folder is on the user's PATH once" on_user_path

# Another package of the same version (another build: another product code) replaces the installed one.
bash "$root/tools/package.sh" --build "$build" --out "$work/again" --version "$next" >/dev/null ||
  stop "package.sh --version $next again"
msiexec "the same version again" /i "$(winpath "$work/again/lumarix-$next-win64.msi")" || fail "reinstall exit status"
check "the same version again: one installed program, version $next" one_installed_program "$next"
check "the same version again: the programs" cmp "$install/lumarix.exe" "$build/bin/lumarix.exe"
check "the same version again: one Start-menu shortcut each" start_menu_shortcuts
check "the same version again: the install folder is on the user's PATH once" on_user_path

# Removal leaves nothing of the program but the user's settings.
msiexec "silent uninstall" /x "$(winpath "$work/again/lumarix-$next-win64.msi")" || fail "msiexec /x exit status"
check "uninstall: the install folder is gone" [ ! -e "$install" ]
check "uninstall: the shortcuts are gone" [ -z "$(shortcuts)" ]
check "uninstall: the file-type keys are gone" file_type_gone
check "uninstall: no installed program" [ -z "$(installed_programs)" ]
check "uninstall: the user's settings stay" stored_config
check "uninstall: the install folder is off the user's PATH, the user's own entry kept" off_user_path
# The registry reaches its files when the server ends.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
nothing_left() {
  local left
  left=$(find "$WINEPREFIX/drive_c" -iname "*lumarix*"; grep -i lumarix "$WINEPREFIX/system.reg")
  [ -z "$left" ] || { echo "$left" >&2; return 1; }
}
settings_only() {  # in the user's registry, only the settings key and its script name the program
  local other
  other=$(grep -i lumarix "$WINEPREFIX/user.reg" | grep -v -e '^\[Software\\\\Quendalith\\\\lumarix\]' -e '^"Config"=')
  [ -z "$other" ] || { echo "$other" >&2; return 1; }
  grep -q '^\[Software\\\\Quendalith\\\\lumarix\]' "$WINEPREFIX/user.reg"
}
check "uninstall: no file or machine registry entry names the program" nothing_left
check "uninstall: in the user's registry only the settings" settings_only

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
