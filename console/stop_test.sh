#!/usr/bin/env bash
# Ctrl+C stops a run: a big copy under way ends at once and leaves nothing of itself (the older file it was
# to replace stays whole), the lines after it do not run, standard error ends with "Stopped by the user."
# (before the summary), the exit code is 1, and the report says "stopped". The Ctrl+C is real: SIGINT to
# the wine process reaches the program as a console Ctrl+C event. Ctrl+C during a prune ends it between two
# removals, with the count of what went in the stop message.
# Usage: stop_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_stop.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/dst"
printf 'A' >"$work/src/a.htm"
printf 'B' >"$work/src/b.htm"
head -c $((512 * 1024 * 1024)) /dev/zero | tr '\0' 'n' >"$work/src/big.bin"
printf 'the older big file' >"$work/dst/big.bin"
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\n[Copy]\r\na.htm\r\nbig.bin\r\nb.htm\r\n' >"$work/s.lumarix"
fail() {
  echo "stop_test: $1" >&2
  echo "--- standard output:" >&2; cat "$work/out.txt" >&2 || true
  echo "--- standard error:" >&2; cat "$work/err.txt" >&2 || true
  exit 1
}
cd "$work"
"$wine_run" "$exe" --summary --report r.json s.lumarix >out.txt 2>err.txt &
pid=$!
# Once the copy of big.bin is under way (its new file grows in the hidden scratch folder), Ctrl+C.
for _ in $(seq 600); do
  size=$(find dst -path '*~lmx*' -name new.tmp -printf '%s\n' 2>/dev/null | head -1)
  [ -n "$size" ] && [ "$size" -gt 0 ] && break
  sleep 0.02
done
[ -n "${size:-}" ] || { kill -9 $pid 2>/dev/null; fail "the copy of big.bin was never seen under way"; }
kill -INT $pid
status=0
wait $pid || status=$?
[ "$status" -eq 1 ] || fail "exit $status, expected 1"
lines=$(tr -d '\r' <err.txt | grep -vE '^[0-9a-f]{4}:(err|fixme|warn)' || true)
[ "$(printf '%s\n' "$lines" | tail -2 | head -1)" = "Stopped by the user." ] || fail "the stop message before the summary"
printf '%s\n' "$lines" | tail -1 | grep -q '^1 file copied, 0 text files, 1 byte, 0 failures' || fail "the summary"
[ "$(cat dst/big.bin)" = "the older big file" ] || fail "the older big.bin was not kept whole"
[ "$(cat dst/a.htm)" = A ] || fail "a.htm, copied before the stop"
[ ! -e dst/b.htm ] || fail "b.htm, after the stop, was copied"
[ -z "$(find dst -name '~lmx*')" ] || fail "a scratch folder was left: $(find dst -name '~lmx*')"
python3 - r.json <<'PY' || fail "the report"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
assert r["outcome"] == "stopped" and r["stop"] == "Stopped by the user.", (r["outcome"], r["stop"])
assert r["totals"]["files_copied"] == 1, r["totals"]
PY

# Ctrl+C during a prune of 3,000 stale files: the removals end between two files, the rest stays, and the
# run ends as stopped with the count of what went. The Recycle Bin is Wine's trash, here one of the test's
# own ($XDG_DATA_HOME/Trash).
rm -rf src dst r.json
mkdir -p src dst xdg/Trash/files xdg/Trash/info
printf 'A' >src/a.htm
for i in $(seq 3000); do printf 'stale' >"dst/stale$i.htm"; done
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\nprune=yes\r\nprune-limit=all\r\n[Copy]\r\na.htm\r\n' >p.lumarix
XDG_DATA_HOME=$work/xdg "$wine_run" "$exe" --summary --report r.json p.lumarix >out.txt 2>err.txt &
pid=$!
binned() { find xdg/Trash/files -mindepth 1 -maxdepth 1 | wc -l; }
for _ in $(seq 1500); do
  [ "$(binned)" -gt 0 ] && break
  sleep 0.02
done
[ "$(binned)" -gt 0 ] || { kill -9 $pid 2>/dev/null; fail "the prune was never seen under way"; }
kill -INT $pid
status=0
wait $pid || status=$?
[ "$status" -eq 1 ] || fail "the prune: exit $status, expected 1"
removed=$(binned)
left=$(find dst -name 'stale*' | wc -l)
[ "$removed" -lt 3000 ] && [ $((removed + left)) -eq 3000 ] ||
  fail "the prune went on after the stop: $removed in the Recycle Bin, $left left"
lines=$(tr -d '\r' <err.txt | grep -vE '^[0-9a-f]{4}:(err|fixme|warn)' || true)
[ "$(printf '%s\n' "$lines" | tail -2 | head -1)" = "Stopped by the user. $removed removed by the prune before the stop." ] ||
  fail "the stop message of the prune"
printf '%s\n' "$lines" | tail -1 | grep -q "^1 file copied, 0 text files, $removed removed, " || fail "the prune's summary"
printf '%s\n' "$lines" | grep -qx "p.lumarix(4): warning: prune stopped after it removed $removed: the run stopped: Stopped by the user" ||
  fail "no warning on the prune's line"
[ "$(cat dst/a.htm)" = A ] || fail "a.htm, copied before the prune"
python3 - r.json "$removed" <<'PY' || fail "the prune's report"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
stop = "Stopped by the user. %s removed by the prune before the stop." % sys.argv[2]
assert r["outcome"] == "stopped" and r["stop"] == stop, (r["outcome"], r["stop"])
assert r["totals"]["removed"] == int(sys.argv[2]) == len(r["removed"]), (r["totals"], len(r["removed"]))
PY
echo "stop_test: passed"
