#!/usr/bin/env bash
# Builds the two packages from the release build: the Windows Installer package
# build/dist/lumarix-VERSION-win64.msi (with Debian's wixl, from packaging/lumarix.wxs) and the portable
# build/dist/lumarix-VERSION-win64.zip. Both hold lumarix.exe, lumarixc.exe, the user guide as one HTML file
# ("Lumarix user guide.html", made from docs/guide by tools/guide_html.py) and the example
# (examples/site.lumarix and examples/site/).
# The version is the build's, which comes from project(Lumarix VERSION ...) in the top-level CMakeLists.txt;
# --version gives the packages another one (the executables keep theirs), for tests that need a newer
# package. Windows Installer compares only the first three fields, so a newer package must raise one of them.
# Usage: tools/package.sh [--version A.B.C.D] [--out FOLDER] [--build FOLDER] [--no-build]
#   --out: where the packages go (build/dist). The executables come from build/, where tools/build.sh first
#   brings the two programs up to date; --no-build takes it as it is, and --build takes another build folder
#   as it is.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage() {
  echo "usage: tools/package.sh [--version A.B.C.D] [--out FOLDER] [--build FOLDER] [--no-build]" >&2
  exit 2
}
version='' out=$root/build/dist build_dir=$root/build build=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    --build) [ $# -ge 2 ] || usage; build_dir=$(cd "$2" && pwd) build=no; shift 2 ;;
    --no-build) build=no; shift ;;
    *) usage ;;
  esac
done

for tool in wixl msibuild zip python3; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing: run tools/setup.sh as root" >&2; exit 1; }
done
if [ "$build" = yes ]; then bash tools/build.sh --programs; fi
bin=$build_dir/bin
for exe in lumarix.exe lumarixc.exe; do
  [ -f "$bin/$exe" ] || { echo "package: $bin/$exe is missing: build first (tools/build.sh)" >&2; exit 1; }
done

# The version the executables carry, as CMake wrote it from the top-level CMakeLists.txt; product name and
# manufacturer as the version resource states them.
header=$build_dir/res/lumarix_version.h
build_version=$(sed -n 's/^#define LUMARIX_VERSION_TEXT "\(.*\)"$/\1/p' "$header")
product=$(sed -n 's/^ *VALUE "ProductName", "\(.*\)"$/\1/p' res/version.rc)
manufacturer=$(sed -n 's/^ *VALUE "CompanyName", "\(.*\)"$/\1/p' res/version.rc)
version=${version:-$build_version}
# Windows Installer takes a version whose first two parts are at most 255 and whose third is at most 65535
# (it ignores the fourth, which a file version keeps up to 65535): a package past them would be refused
# when it is installed, so it is not made.
if [[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)(\.([0-9]+))?$ ]]; then
  parts=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" "${BASH_REMATCH[5]:-0}")
  limits=(255 255 65535 65535)
  names=(first second third fourth)
  for i in 0 1 2 3; do
    if [ "${#parts[$i]}" -gt 5 ] || [ "$((10#${parts[$i]}))" -gt "${limits[$i]}" ]; then
      echo "package: version $version: its ${names[$i]} part is ${parts[$i]}, and Windows Installer takes at most ${limits[$i]} there (A.B.C.D with A and B up to 255, C and D up to 65535)" >&2
      exit 2
    fi
  done
fi
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || [ -z "$product" ] || [ -z "$manufacturer" ]; then
  echo "package: cannot use version '$version', product '$product', manufacturer '$manufacturer'" >&2
  exit 1
fi
name=lumarix-$version-win64

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d "$out/.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The files as they are installed: the user guide as one HTML file with the version at its head, which
# opens with a double-click and links only inside itself; the example script and site as they stand in
# examples/ (the script keeps its CR LF line ends).
files=$stage/$name
mkdir -p "$files/examples"
cp "$bin/lumarix.exe" "$bin/lumarixc.exe" "$files/"
python3 tools/guide_html.py --version "$version" "$files/$product user guide.html"
cp examples/site.lumarix "$files/examples/"
cp -R examples/site "$files/examples/site"
# The example's draft page is hidden on Windows, so that the example shows a pattern passing it over. Git
# cannot store the attribute (tools/run-example.sh sets it before each run); the installer sets it.
hidden=(examples/site/draft.htm)

# example.wxs: a component for each file of the example site, folders nested as they are.
xml_escape() { local s=${1//&/&amp;}; s=${s//</&lt;}; s=${s//>/&gt;}; s=${s//\"/&quot;}; printf '%s' "$s"; }
count=0
emit_folder() {  # emit_folder FOLDER INDENT: the folder's files and, nested, its subfolders
  local folder=$1 indent=$2 entry
  while IFS= read -r entry; do
    count=$((count + 1))
    printf '%s<Component Id="ExampleFile%d" Guid="*" Win64="yes">\n' "$indent" "$count"
    printf '%s  <File Id="ExampleFile%d" Name="%s" Source="%s" KeyPath="yes"/>\n' "$indent" "$count" \
      "$(xml_escape "$(basename "$entry")")" "$(xml_escape "${entry#"$stage"/}")"
    printf '%s</Component>\n' "$indent"
    refs+=("ExampleFile$count")
    for name_hidden in "${hidden[@]}"; do
      if [ "$entry" = "$files/$name_hidden" ]; then hidden_ids+=("ExampleFile$count"); fi
    done
  done < <(find "$folder" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort)
  while IFS= read -r entry; do
    count=$((count + 1))
    printf '%s<Directory Id="ExampleFolder%d" Name="%s">\n' "$indent" "$count" "$(xml_escape "$(basename "$entry")")"
    emit_folder "$entry" "$indent  "
    printf '%s</Directory>\n' "$indent"
  done < <(find "$folder" -mindepth 1 -maxdepth 1 -type d | LC_ALL=C sort)
}
refs=() hidden_ids=()
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
  echo '  <Fragment>'
  echo '    <DirectoryRef Id="ExampleSiteDir">'
  emit_folder "$files/examples/site" '      '
  echo '    </DirectoryRef>'
  echo '  </Fragment>'
} >"$stage/example.wxs"
{
  echo '  <Fragment>'
  echo '    <ComponentGroup Id="ExampleSite">'
  for ref in "${refs[@]}"; do echo "      <ComponentRef Id=\"$ref\"/>"; done
  echo '    </ComponentGroup>'
  echo '  </Fragment>'
  echo '</Wix>'
} >>"$stage/example.wxs"

msi=$out/$name.msi zip=$out/$name.zip
rm -f "$msi" "$zip"
# wixl finds the sources by paths relative to the current folder.
cp res/lumarix.ico "$stage/"
(cd "$stage" && wixl --arch x64 -o "$msi" \
  -D Version="$version" -D ProductName="$product" -D Manufacturer="$manufacturer" -D StageDir="$name" \
  "$root/packaging/lumarix.wxs" example.wxs)
# A package of the version installed replaces it too, so that two builds of one version never leave two
# Lumarix entries in the installed programs: the Upgrade row that finds the older products takes their
# highest version in (512: the maximum inclusive; 1: the features migrate), as AllowSameVersionUpgrades
# would, which wixl lacks. The downgrade row still finds only newer ones, so the same version is never a
# downgrade. The attributes belong to the row's key, so the row is written anew.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' packaging/lumarix.wxs)
msibuild "$msi" -q "DELETE FROM \`Upgrade\` WHERE \`VersionMax\` = '$version' AND \`Attributes\` = 1"
msibuild "$msi" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('{$upgrade_code}', '$version', 513, 'WIX_UPGRADE_DETECTED')"
# The install folder goes on the user's PATH, so that lumarixc.exe runs by its name in a new console:
# appended to the user's own value (HKEY_CURRENT_USER\Environment), with the console program's component,
# and taken off that value again when the package is removed. wixl has no Environment element, so the table
# is imported ("=" sets it on install, "-" removes it on removal, "[~];" appends to what is there), and the
# two actions that carry it out join the install sequence where Windows Installer's own order has them.
{
  printf 'Environment\tName\tValue\tComponent_\r\n'
  printf 's72\tl255\tL255\ts72\r\n'
  printf 'Environment\tEnvironment\r\n'
  printf 'UserPath\t=-PATH\t[~];[INSTALLDIR]\tConsole\r\n'
} >"$stage/Environment.idt"
msibuild "$msi" -i "$stage/Environment.idt"
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
# wixl has no attribute for hidden files: the File table's attributes get the hidden bit (2) here.
if [ ${#hidden_ids[@]} -ne ${#hidden[@]} ]; then
  echo "package: not all of these example files exist: ${hidden[*]}" >&2
  exit 1
fi
for id in "${hidden_ids[@]}"; do
  # 512 (vital), as wixl writes it, and 2 (hidden).
  msibuild "$msi" -q "UPDATE \`File\` SET \`Attributes\` = 514 WHERE \`File\` = '$id'"
done

# The zip holds one folder, named like the package, with the same files (without the hidden attribute,
# which a zip made on Linux cannot record).
(cd "$stage" && find "$name" | LC_ALL=C sort | zip -q -X "$zip" -@)

for package in "$msi" "$zip"; do
  echo "$package ($(stat -c %s "$package") bytes)"
done
