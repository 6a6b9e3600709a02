#!/usr/bin/env bash
# A program whose path is longer than 260 characters knows its whole path, folder and base name, and
# reads its version strings. Wine cannot start such a program from inside (CreateProcess refuses the
# path), so this runs a copy of the probe from the Unix side.
# Usage: app_info_long_path_test.sh PROBE.exe WINE-RUN.sh
set -euo pipefail
probe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_long.XXXXXX)
trap 'rm -rf "$work"' EXIT

deep=$work
while [ ${#deep} -le 300 ]; do deep=$deep/a_folder_name_of_forty_characters_long_x; done
mkdir -p "$deep"
cp "$probe" "$deep/my.tool.exe"

folder="Z:${deep//\//\\}\\"
output=$(cd "$work" && "$wine_run" "$deep/my.tool.exe" 2>/dev/null | tr -d '\r')

status=0
expect() {
  if ! grep -qxF -- "$1" <<<"$output"; then
    echo "missing line: $1" >&2
    status=1
  fi
}
expect "ExeFileName=${folder}my.tool.exe"
expect "ExeFolder=${folder}"
expect "ExeBaseName=my"
expect "FileDescription=Lumarix"
expect "CompanyName=Quendalith"
[ $status -eq 0 ] || { echo "probe printed:"; echo "$output"; } >&2
echo "path length $(( ${#folder} + 11 )) characters"
exit $status
