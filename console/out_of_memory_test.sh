#!/usr/bin/env bash
# A run that runs out of memory stops with "Out of memory." as its last message, and keeps what it did
# before: the failures so far on standard error, the summary's counts and the JSON report. The shortage is
# real: the process's data size is limited (prlimit --data) and a text block asks for more than that.
# Usage: out_of_memory_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_oom.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
printf 'A' >"$work/src/a.htm"
# Line 5 copies a file, line 6 fails, and the text block from line 7 holds 400 MB of lines.
python3 - "$work/s.lumarix" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"[Setup]\r\nSource=src\r\nDestination=dst\r\n[Copy]\r\na.htm\r\nmissing.htm\r\n[TextBegin]t.txt\r\n")
    f.write((b"x" * 1000 + b"\r\n") * 400_000)
    f.write(b"[TextEnd]\r\n")
PY
status=0
(cd "$work" && prlimit --data=$((256 * 1024 * 1024)) "$wine_run" "$exe" --summary --report r.json s.lumarix \
   >out.txt 2>err.txt) || status=$?
fail() {
  echo "out_of_memory_test: $1" >&2
  echo "--- standard output:" >&2; cat "$work/out.txt" >&2
  echo "--- standard error:" >&2; cat "$work/err.txt" >&2
  exit 1
}
[ "$status" -eq 1 ] || fail "exit $status, expected 1"
[ "$(tr -d '\r' <"$work/out.txt")" = "$(printf 'Start\na.htm')" ] || fail "the status lines"
# Wine may put notes of its own on standard error; the program's lines are these, in this order.
lines=$(tr -d '\r' <"$work/err.txt" | grep -E '^(s\.lumarix\(|Out of memory|[0-9]+ files? copied)' || true)
want="s.lumarix(6): error: cannot copy src\\missing.htm to dst\\missing.htm: not found
Out of memory."
[ "$(printf '%s\n' "$lines" | head -2)" = "$want" ] || fail "the failure, then the stop message"
printf '%s\n' "$lines" | sed -n 3p | grep -q '^1 file copied, 0 text files, 1 byte, 1 failure, ' || fail "the summary"
[ "$(cat "$work/dst/a.htm")" = A ] || fail "a.htm, copied before the shortage"
python3 - "$work/r.json" <<'PY' || fail "the report"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
assert r["outcome"] == "stopped" and r["stop"] == "Out of memory.", r["outcome"]
assert r["totals"]["files_copied"] == 1 and r["totals"]["failures"] == 1, r["totals"]
assert [p["line"] for p in r["problems"]] == [6], r["problems"]
PY
echo "out_of_memory_test: passed"
