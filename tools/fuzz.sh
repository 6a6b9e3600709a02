#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into build/fuzz and
# runs each one for a bounded time, LUMARIX_FUZZ_SECONDS (default 30), starting from its committed corpus
# fuzz/corpus/<target>/. New corpus entries go to a temporary folder, so the work tree stays clean. A
# finding (a broken property, a sanitizer report, a crash, a timeout, a leak) fails the script; its input is
# saved under build/fuzz/findings/<target>/ and belongs in fuzz/corpus/<target>/ once the fault is fixed.
# Usage: tools/fuzz.sh [target...]   (targets: line_reader script_line extract_field replace_char
#        make_file_name command_line script_run; all by default). Replay one input: build/fuzz/bin/<target>_fuzz FILE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
seconds=${LUMARIX_FUZZ_SECONDS:-30}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(line_reader script_line extract_field replace_char make_file_name command_line script_run)

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMARIX_HOST_ONLY=ON -DLUMARIX_SANITIZE=ON -DLUMARIX_FUZZ=ON -DLUMARIX_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
for target in "${targets[@]}"; do
  findings=$build/findings/$target
  log=$build/logs/$target.log
  mkdir -p "$findings" "$build/logs" "$work/$target"
  seeds=$root/fuzz/corpus/$target
  [ -d "$seeds" ] || { echo "fuzz $target: no corpus at $seeds" >&2; failed=$((failed + 1)); continue; }
  before=$(find "$findings" -type f | wc -l)
  # The first folder receives what the run finds new; the committed corpus is only read.
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/${target}_fuzz" "$work/$target" "$seeds" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  after=$(find "$findings" -type f | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ] && [ "$after" -eq "$before" ]; then
    passed=$((passed + 1))
    echo "fuzz $target: passed, ${runs:-?} inputs in ${seconds} s, corpus $(ls "$seeds" | wc -l) seeds"
  else
    failed=$((failed + 1))
    tail -n 40 "$log" >&2
    echo "fuzz $target: FAILED (exit $status); inputs saved in $findings, full log $log" >&2
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
