#!/usr/bin/env bash
# lumarixc --report FILE writes the whole report as JSON whatever the outcome: a run done with failures, a
# stopped run and a dry run are each read back with Python's JSON parser, which also checks that the file
# is UTF-8, and their members are compared with what the runs did.
# Usage: report_json_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$1
wine_run=$2
work=$(mktemp -d /tmp/lmx_json.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
win() { echo "Z:${1//\//\\}"; }

mkdir -p "$work/src/img"
printf 'A' >"$work/src/a.htm"
printf 'CC' >"$work/src/café.htm"  # a UTF-8 name on the Unix side; Windows-1252 "caf\xe9.htm" in Wine
printf 'G' >"$work/src/img/logo.gif"
src=$(win "$work/src")
dst=$(win "$work/dst")
# Windows-1252 bytes: e9 is "é", 93 and 94 are curly quotes.
printf '[Setup]\r\nSource=%s\r\nDestination=%s\r\n[Copy]\r\na.htm\r\ncaf\xe9.htm\r\nmissing.htm\r\nimg/*.gif pics/\r\n*.none\r\n[TextBegin]Notes/\x93R\xe9sum\xe9\x94.txt\r\nline\r\n[TextEnd]\r\n' \
  "$src" "$dst" >"$work/failures.lumarix"
printf '[Setup]\r\nDestination=%s\r\n[TextBegin]\r\nx\r\n[TextEnd]\r\n' "$dst" >"$work/stops.lumarix"
# Run twice with update=yes: the second run finds its one target up to date.
printf '[Setup]\r\nSource=%s\r\nDestination=%s\\again\r\nupdate=yes\r\n[Copy]\r\na.htm\r\n' "$src" "$dst" >"$work/update.lumarix"
# A tree line that exclude leaves two files out of.
printf '[Setup]\r\nSource=%s\r\nDestination=%s\\tree\r\nexclude=*.htm\r\n[Copy]\r\n** all/\r\n' "$src" "$dst" >"$work/tree.lumarix"

run() {  # run EXPECTED-EXIT ARGS...: runs lumarixc in the work folder; its standard error stays in last.err
  local expected=$1
  shift
  local status=0
  (cd "$work" && "$wine_run" "$exe" "$@" >/dev/null 2>"$work/last.err") || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "lumarixc $*: exit $status, expected $expected; its standard error:" >&2
    cat "$work/last.err" >&2
    exit 1
  fi
}
run 3 --dry-run --report dry.json failures.lumarix
[ ! -e "$work/dst" ] || { echo "the dry run made $work/dst" >&2; exit 1; }
run 3 --report failures.json failures.lumarix
run 1 --report=stops.json stops.lumarix
# The stop message as the console printed it last, for the report's stop member to match.
cp "$work/last.err" "$work/stops.err"
run 0 update.lumarix
run 0 --report update.json update.lumarix
run 0 --report tree.json tree.lumarix

python3 - "$work" "$src" "$dst" <<'PY'
import json, sys
work, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
def load(name):
    with open(f"{work}/{name}", encoding="utf-8") as f:
        return json.load(f)
def check(ok, what):
    if not ok:
        print("broken:", what, file=sys.stderr)
        sys.exit(1)
def totals_agree(report):
    lines, totals = report["lines"], report["totals"]
    for key, member in (("copied", "files_copied"), ("written", "text_files"), ("bytes", "bytes"),
                        ("passed_over", "passed_over"), ("up_to_date", "up_to_date"), ("excluded", "excluded")):
        check(sum(line[key] for line in lines) == totals[member], f"{member}: the lines add up to the total")
    for line in lines:
        check(len(line["files"]) == line["copied"] + line["written"] + line["failed"] + line["up_to_date"],
              f"line {line['line']}: one file entry per file")
    problems = report["problems"]
    check(sum(p["level"] == "error" for p in problems) == totals["failures"], "failures: the problems add up")
    check(sum(p["level"] == "warning" for p in problems) == totals["warnings"], "warnings: the problems add up")
    check(isinstance(totals["seconds"], float) and totals["seconds"] >= 0, "seconds")

r = load("failures.json")
check(r["format"] == 1 and r["script"] == "failures.lumarix" and r["dry_run"] is False, "head")
check(r["outcome"] == "done with failures" and r["stop"] is None, "outcome")
check(r["folders"] == {"source": src + "\\", "destination": dst + "\\"}, "folders")
check([(l["line"], l["kind"], l["text"]) for l in r["lines"]] ==
      [(5, "copy", "a.htm"), (6, "copy", "café.htm"), (7, "copy", "missing.htm"), (8, "pattern", "img/*.gif pics/"),
       (9, "pattern", "*.none"), (10, "text", "[TextBegin]Notes/\u201cRésumé\u201d.txt")], "lines")
check(r["lines"][1]["files"] == [{"source": src + "\\café.htm", "target": dst + "\\café.htm", "bytes": 2,
                                  "result": "copied"}], "a file with its name in UTF-8")
check(r["lines"][2]["files"][0]["result"] == "failed" and r["lines"][2]["failed"] == 1, "the failed file")
check(r["lines"][5]["files"] == [{"source": "", "target": dst + "\\notes\\_resume_.txt", "bytes": 6,
                                  "result": "written"}], "the text file")
check(r["problems"] == [
    {"line": 7, "level": "error", "name": "missing.htm",
     "what": f"cannot copy {src}\\missing.htm to {dst}\\missing.htm", "reason": "not found"},
    {"line": 9, "level": "warning", "name": "*.none", "what": f"no file matches {src}\\*.none", "reason": ""}],
    "the problems name what failed")
check({k: v for k, v in r["totals"].items() if k != "seconds"} ==
      {"files_copied": 3, "text_files": 1, "bytes": 10, "failures": 1, "warnings": 1, "passed_over": 0,
       "up_to_date": 0, "excluded": 0, "removed": 0, "deleted_outright": 0}, "totals")
check(r["removed"] == [] and r["deleted_outright"] == [], "no prune, nothing removed")
totals_agree(r)

d = load("dry.json")
check(d["dry_run"] is True and d["outcome"] == "done with failures", "the dry run's report")
check([l["files"] for l in d["lines"]] == [l["files"] for l in r["lines"]], "the dry run lists the run's files")
totals_agree(d)

s = load("stops.json")
# The message stored tools match first, then the system's reason.
check(s["outcome"] == "stopped" and s["stop"].startswith(f"Cannot create file {dst}\\: "), "the stop message")
# One form everywhere: the report's stop member is the console's last line, its full stop included.
with open(f"{work}/stops.err", encoding="utf-8", newline="") as f: err_text = f.read()
check(err_text.endswith("\r\n"), f"the console's standard error ends with a line end: {err_text!r}")
last_line = err_text.split("\r\n")[-2]
check(s["stop"] == last_line and s["stop"].endswith("."), f"the stop member {s['stop']!r} is not the console's {last_line!r}")
check([(l["line"], l["kind"], l["files"]) for l in s["lines"]] == [(3, "text", [])], "a stopped run's lines")
totals_agree(s)

u = load("update.json")
check([f["result"] for l in u["lines"] for f in l["files"]] == ["up to date"], "a file left up to date")
check(u["totals"]["up_to_date"] == 1 and u["totals"]["files_copied"] == 0, "the up-to-date total")
totals_agree(u)

t = load("tree.json")
check([(l["line"], l["kind"], l["copied"], l["excluded"]) for l in t["lines"]] == [(6, "tree", 1, 2)], "a tree line")
check(t["lines"][0]["files"] == [{"source": src + "\\img\\logo.gif", "target": dst + "\\tree\\all\\img\\logo.gif",
                                  "bytes": 1, "result": "copied"}], "a tree's file with its own target")
check(t["totals"]["excluded"] == 2, "the excluded total")
totals_agree(t)
PY
echo "report_json_test: passed"
