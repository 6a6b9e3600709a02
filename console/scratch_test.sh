#!/usr/bin/env bash
# The hidden scratch folder in which a run makes its files whole, on the real file system under Wine:
#   - it lies at the Destination's root, whatever folder below it a file goes to, and holds the mark;
#   - a run killed (SIGKILL) in the middle of a big copy leaves no part of a target, only its marked scratch
#     folder, and the next run that uses the Destination takes that away, and a fabricated one of a process
#     that no longer runs, though it writes nothing in the root (everything there up to date);
#   - what only looks like the program's own stays through every run: a loose "~lmx77.tmp", an empty
#     "~lmx99.dir" and "~lmxfffffc0.dir", a "~lmxfffffd0.dir" whose mark says something else, a marked one
#     that holds more (no process has the ids fffff..);
#   - a folder below the Destination that leads to another volume gets its files all the same, made in a
#     scratch folder of its own, and nothing is left there either.
# Usage: scratch_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_scratch.XXXXXX)
other=$(mktemp -d /dev/shm/lmx_scratch.XXXXXX)  # another volume (a tmpfs)
trap 'rm -rf "$work" "$other"' EXIT
fail() {
  echo "scratch_test: $1" >&2
  echo "--- listing of dst:" >&2; (cd "$work/dst" && find . | sort) >&2 || true
  echo "--- standard error:" >&2; cat "$work/err.txt" >&2 || true
  exit 1
}
mark='Lumarix scratch folder. Lumarix makes its files here before they take their names, and removes it.\r\n'
cd "$work"
mkdir -p src/deep dst/deep dst/keep dst/mine/~lmxfffffd0.dir dst/~lmx99.dir dst/~lmxfffffc0.dir dst/~lmxfffffe0.dir
printf 'A' >src/a.htm
printf 'D' >src/deep/d.htm
head -c $((512 * 1024 * 1024)) /dev/zero | tr '\0' 'n' >src/deep/big.bin
printf 'the older big file' >dst/deep/big.bin
# A person's, named like the program's.
printf 'mine' >dst/~lmx77.tmp
printf 'mine' >dst/keep/~lmx77.tmp
printf 'not the mark' >dst/mine/~lmxfffffd0.dir/lumarix.scratch
printf 'mine' >dst/mine/~lmxfffffd0.dir/new.tmp
printf "$mark" >dst/~lmxfffffe0.dir/lumarix.scratch
printf 'mine' >dst/~lmxfffffe0.dir/notes.txt
persons() {
  for f in ~lmx77.tmp keep/~lmx77.tmp mine/~lmxfffffd0.dir/lumarix.scratch mine/~lmxfffffd0.dir/new.tmp \
    ~lmxfffffe0.dir/notes.txt ~lmxfffffe0.dir/lumarix.scratch; do
    [ -e "dst/$f" ] || fail "a person's dst/$f was taken away ($1)"
  done
  for d in ~lmx99.dir ~lmxfffffc0.dir; do [ -d "dst/$d" ] || fail "a person's empty dst/$d was taken away ($1)"; done
}
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\n[Copy]\r\na.htm\r\ndeep/big.bin deep/big.bin\r\ndeep/d.htm deep/d.htm\r\n' >big.lumarix

# Killed in the middle of the big copy, which is made in the scratch folder at the Destination's root.
"$wine_run" "$exe" big.lumarix >out.txt 2>err.txt &
pid=$!
size=
for _ in $(seq 600); do
  size=$(find dst -maxdepth 2 -path 'dst/~lmx*' -name new.tmp -size +0 -printf '%s\n' 2>/dev/null | head -1)
  [ -n "$size" ] && break
  sleep 0.02
done
[ -n "$size" ] || { kill -9 $pid 2>/dev/null; fail "the big copy was never seen under way in a scratch folder at dst's root"; }
[ -z "$(find dst/deep -name '~lmx*')" ] || fail "a scratch folder in dst/deep, below the root"
kill -KILL $pid
wait $pid 2>/dev/null || true
sleep 0.5
left=$(find dst -maxdepth 1 -name '~lmx*.dir' ! -name '~lmx99.dir' ! -name '~lmxfffffc0.dir' ! -name '~lmxfffffe0.dir')
[ "$(printf '%s\n' "$left" | grep -c .)" -eq 1 ] || fail "the killed run left: $left"
[ "$(cat "$left/lumarix.scratch")" = "$(printf "$mark")" ] || fail "the killed run's scratch folder has no mark"
[ "$(cat dst/deep/big.bin)" = "the older big file" ] || fail "the older big.bin was not kept whole"
[ ! -e dst/deep/d.htm ] || fail "d.htm, after the kill, was copied"
persons "after the kill"
# A leftover of a process that no longer runs, as a killed run leaves it.
mkdir dst/~lmxffffff0.dir
printf "$mark" >dst/~lmxffffff0.dir/lumarix.scratch
printf 'part' >dst/~lmxffffff0.dir/new.tmp

# The next run writes nothing at the root: a.htm is up to date, and its one new file goes below.
cp -p src/a.htm dst/a.htm
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\nupdate=yes\r\n[Copy]\r\na.htm\r\ndeep/d.htm deep/d.htm\r\n' >next.lumarix
"$wine_run" "$exe" next.lumarix >out.txt 2>err.txt || fail "the next run: exit $?"
[ "$(cat dst/deep/d.htm)" = D ] || fail "the next run did not copy d.htm"
left=$(find dst -name '~lmx*.dir' ! -name '~lmx99.dir' ! -name '~lmxfffffc0.dir' ! -name '~lmxfffffd0.dir' ! -name '~lmxfffffe0.dir')
[ -z "$left" ] || fail "the next run left: $left"
persons "after the next run"

# A folder below the Destination that leads to another volume: its files are made there.
ln -s "$other" dst/elsewhere
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\n[Copy]\r\na.htm elsewhere/a.htm\r\n[TextBegin]elsewhere/t.txt\r\ntext\r\n[TextEnd]\r\n' >other.lumarix
"$wine_run" "$exe" other.lumarix >out.txt 2>err.txt || fail "the run onto another volume: exit $?"
[ "$(cat "$other/a.htm")" = A ] && [ "$(tr -d '\r' <"$other/t.txt")" = text ] || fail "the files on another volume"
[ -z "$(find dst "$other" -name '~lmx*.dir' ! -name '~lmx99.dir' ! -name '~lmxfffffc0.dir' ! -name '~lmxfffffd0.dir' ! -name '~lmxfffffe0.dir')" ] ||
  fail "a scratch folder was left on another volume"
persons "after the run onto another volume"
echo "scratch_test: passed"
