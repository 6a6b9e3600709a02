#!/usr/bin/env bash
# A tree line meets a folder that is a symbolic link (Wine shows a Unix symbolic link to a folder as a folder
# with the reparse-point attribute, as Windows shows a junction): it does not enter it, says so with the
# line, and copies the rest; a link that leads back up the tree cannot make the walk go round.
# Usage: tree_links_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_links.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
win() { echo "Z:${1//\//\\}"; }

mkdir -p "$work/src/site/img" "$work/elsewhere"
printf 'I' >"$work/src/site/index.htm"
printf 'L' >"$work/src/site/img/logo.gif"
printf 'E' >"$work/elsewhere/e.htm"
ln -s "$work/elsewhere" "$work/src/site/linked"
ln -s .. "$work/src/site/img/up"  # back to site/: a loop for any walk that follows links
printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\n[Copy]\r\nsite/**\r\n' "$(win "$work/src")" "$(win "$work/dst")" \
  >"$work/s.lumarix"

status=0
(cd "$work" && "$wine_run" "$exe" s.lumarix >"$work/out" 2>"$work/err") || status=$?
fail() { echo "tree_links_test: $*" >&2; cat "$work/err" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit $status, expected 0"
got=$(cd "$work/dst" && find . | sort | tr '\n' ' ')
[ "$got" = ". ./site ./site/img ./site/img/logo.gif ./site/index.htm " ] || fail "copied: $got"
src=$(win "$work/src")
for link in 'site\linked\' 'site\img\up\'; do
  want="s.lumarix(5): warning: the folder $src\\$link is not entered: it is a junction or a symbolic link, which a tree line does not follow"
  grep -qF -- "$want" "$work/err" || fail "no warning for $link"
done
[ "$(cat "$work/elsewhere/e.htm")" = E ] || fail "the link's target changed"
echo "tree_links_test: passed"
