#!/usr/bin/env bash
# The live line: on a console window lumarixc keeps one line of progress below its status lines and clears
# it at the end; --no-progress leaves it out; to a pipe or a file the output is byte for byte the same with
# and without the feature. The console is real: `script` runs the program on a pseudo-terminal, where Wine
# gives it a console (GetConsoleMode succeeds on its handles) and draws that console onto the terminal; a
# small terminal reads the bytes back into the screen a user would see.
# Usage: progress_line_test.sh LUMARIXC.exe WINE-RUN.sh
set -euo pipefail
exe=$(realpath "$1")
wine_run=$(realpath "$2")
work=$(mktemp -d /tmp/lmx_live.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
for i in $(seq -w 1 20); do printf 'page %s\r\n' "$i" >"$work/src/p$i.htm"; done
head -c $((128 * 1024 * 1024)) /dev/zero >"$work/src/big.bin"
printf '[Setup]\r\nSource=src\r\nDestination=dst\r\n[Copy]\r\n*.htm\r\nbig.bin\r\n[TextBegin] notes.txt\r\nx\r\n[TextEnd]\r\n' \
  >"$work/s.lumarix"
fail() {
  echo "progress_line_test: $1" >&2
  exit 1
}
cd "$work"

# The screen a terminal shows for the bytes on standard input: "\r" back to the line's start, "\n" a new
# line, ESC [ K clears to the line's end, other escape sequences change nothing written; with --drawn, the
# lines as they stood each time a "\r" rewound them (what was drawn in place) instead.
screen() {
  python3 -c '
import re, sys
data = sys.stdin.buffer.read().decode("utf-8", "replace")
lines, row, col, drawn = [""], 0, 0, []
i = 0
while i < len(data):
    c = data[i]
    if c == "\x1b":
        m = re.match(r"\x1b\[[0-9;?]*([A-Za-z])", data[i:])
        if m:
            if m.group(1) == "K":
                lines[row] = lines[row][:col]
            i += len(m.group(0))
            continue
    elif c == "\r":
        drawn.append(lines[row].rstrip())
        col = 0
    elif c == "\n":
        row += 1
        col = 0
        if row == len(lines):
            lines.append("")
    else:
        line = lines[row].ljust(col)
        lines[row] = line[:col] + c + line[col + 1:]
        col += 1
    i += 1
out = drawn if sys.argv[1:] == ["--drawn"] else [l.rstrip() for l in lines]
while out and out[-1] == "":
    out.pop()
print("\n".join(out))
' "$@"
}

run_on_console() {
  rm -rf dst
  script -qfec "$wine_run $exe $*" typescript >/dev/null 2>&1 </dev/null || fail "exit $? on the console"
  # Wine's own notes (fixme, err) are not the program's.
  grep -avE '^[0-9a-f]{4}:(fixme|err|warn)' typescript | grep -av '^Script \(started\|done\)' >console.bytes || true
}

expected=$(printf 'Start\n'; for i in $(seq -w 1 20); do printf 'p%s.htm\n' "$i"; done; printf 'big.bin\nnotes.txt\n')

run_on_console s.lumarix
[ "$(screen <console.bytes)" = "$expected" ] ||
  fail "the console's last screen is not the status lines alone:
$(screen <console.bytes)"
drawn=$(screen --drawn <console.bytes)
grep -qE '^[0-9]+ of 22 files, [0-9.]+ of 128\.0 MiB, [0-9.]+ MiB/s' <<<"$drawn" || fail "no live line was drawn:
$drawn"
[ "$(cat dst/big.bin | wc -c)" = $((128 * 1024 * 1024)) ] || fail "the big file was not copied whole"

run_on_console --no-progress s.lumarix
[ "$(screen <console.bytes)" = "$expected" ] || fail "--no-progress: the screen"
drawn=$(screen --drawn <console.bytes)
! grep -q ' files, ' <<<"$drawn" || fail "--no-progress drew a live line"

# To files and to a pipe, the bytes are those of --no-progress.
for how in file pipe; do
  for option in "" --no-progress; do
    rm -rf dst
    if [ $how = file ]; then
      "$wine_run" "$exe" $option s.lumarix >"out$option.$how" 2>"err$option.$how"
    else
      { "$wine_run" "$exe" $option s.lumarix 2>&1 1>&3 | cat >"err$option.$how"; } 3>&1 | cat >"out$option.$how"
    fi
  done
  cmp "out.$how" "out--no-progress.$how" || fail "standard output to a $how differs"
  cmp "err.$how" "err--no-progress.$how" || fail "standard error to a $how differs"
  [ "$(tr -d '\r' <"out.$how")" = "$expected" ] || fail "standard output to a $how: $(cat "out.$how")"
done
echo "progress_line_test: passed"
