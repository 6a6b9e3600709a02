# Turns the benchmark's results (group, job, round, seconds, peak KiB; tab-separated) into the Markdown table
# that tools/bench.sh prints and writes to docs/benchmark.md. Round 0 is the warm-up and is not counted.
# Variables: rounds, site_n, growth ("N N N"), sizes, machine, load, elapsed.
BEGIN { FS = "\t" }
$3 > 0 {
  key = $1 SUBSEP $2
  count[key]++
  secs[key, count[key]] = $4
  kib[key, count[key]] = $5
}

function median(values, key, n,    i, j, t, a) {
  for (i = 1; i <= n; i++) a[i] = values[key, i] + 0
  for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function t(group, job) { return median(secs, group SUBSEP job, count[group SUBSEP job]) }
function mib(group, job) { return median(kib, group SUBSEP job, count[group SUBSEP job]) / 1024 }
# Small files that the copy takes: all but the hidden (index % 25 == 7) and system (== 19) ones.
function taken(n,    r) { r = n % 25; return int(n / 25) * 23 + r - (r > 7) - (r > 19) }
# xcopy and cp copy the hidden and system files too, so their time is spread over all n files.
function per_file_us(job, n) {
  return (t("files-" n, job) - t("files-0", job)) / (job == "xcopy" || job == "cp" ? n : taken(n)) * 1e6
}
function verdict(ok) { return ok ? "met" : "**missed**" }
function row_site(label, job) {
  printf "| %s | %.3f | %.2f | %.1f |\n", label, t("site", job), t("site", job) / t("site", "baseline"), mib("site", job)
}

END {
  split(growth, ns, " ")
  printf "Machine: %s. Load average at the end: %s. %d counted rounds after one warm-up round, alternating; " \
         "medians. Whole run: %d s. Sizes: %s.\n\n", machine, load, rounds, elapsed, sizes

  printf "### Copying the site: %d small files of 4 KiB over 20 folders, 10 big files, a text block\n\n", site_n
  print "| contender | median s | × baseline | peak MiB |"
  print "|---|---:|---:|---:|"
  row_site("(a) `lumarixc.exe` console", "console")
  row_site("(b) baseline: the same `FindFirstFileA`/`CopyFileA`/`CreateDirectoryA` calls only", "baseline")
  row_site("(c) Wine `xcopy /e /i /y`", "xcopy")
  row_site("(d) `lumarix.exe` window under Xvfb, driven to Start", "window")
  row_site("(e) native `cp -r`", "cp")
  print ""

  print "### Growth: the small files only (patterns for 10 folders, single-file lines for 10)"
  print ""
  print "Time per file = (median at N − median at N = 0) / files copied, so process start-up is not counted."
  print ""
  print "| N | files copied | (a) console s | (a) µs/file | (b) baseline µs/file | (a)/(b) | (c) xcopy µs/file | (e) cp µs/file | (a) peak MiB |"
  print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  printf "| 0 | 0 | %.3f | | | %.2f | | | %.1f |\n", t("files-0", "console"), \
         t("files-0", "console") / t("files-0", "baseline"), mib("files-0", "console")
  for (i = 1; i <= 3; i++) {
    n = ns[i]
    pa = per_file_us("console", n); pb = per_file_us("baseline", n)
    printf "| %d | %d | %.3f | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f |\n", n, taken(n), t("files-" n, "console"), pa, pb,
           t("files-" n, "console") / t("files-" n, "baseline"), per_file_us("xcopy", n), per_file_us("cp", n),
           mib("files-" n, "console")
    if (i == 1 || pa < lo) lo = pa
    if (i == 1 || pa > hi) hi = pa
  }
  print ""

  print "### Reading scripts: the console program against a raw read (`ReadFile` in 64 KiB blocks, counting CR)"
  print ""
  print "| script | (a) console s | raw read s | × raw read | (a) peak MiB | raw read peak MiB |"
  print "|---|---:|---:|---:|---:|---:|"
  split("comments long", rs, " ")
  label["comments"] = "comment, blank and ignored lines (`comments.lumarix`)"
  label["long"] = "one line, no CR (`long.lumarix`)"
  for (i = 1; i <= 2; i++) {
    s = rs[i]
    printf "| %s | %.3f | %.3f | %.2f | %.1f | %.1f |\n", label[s], t("reading", "console:" s), t("reading", "raw:" s),
           t("reading", "console:" s) / t("reading", "raw:" s), mib("reading", "console:" s), mib("reading", "raw:" s)
  }
  print ""

  print "### The repaint point: the window against the console on ignored lines"
  print ""
  print "| script | (a) console s | (d) window s | window / console | raw read s | (a) peak MiB | (d) peak MiB |"
  print "|---|---:|---:|---:|---:|---:|---:|"
  split("ignored empty", ps, " ")
  for (i = 1; i <= 2; i++) {
    s = ps[i]
    printf "| `%s.lumarix` | %.3f | %.3f | %.2f | %.3f | %.1f | %.1f |\n", s, t("repaint", "console:" s),
           t("repaint", "window:" s), t("repaint", "window:" s) / t("repaint", "console:" s), t("repaint", "raw:" s),
           mib("repaint", "console:" s), mib("repaint", "window:" s)
  }
  print ""

  match(sizes, /long=[0-9]+/); long_mib = substr(sizes, RSTART + 5, RLENGTH - 5)
  site_a = t("site", "console") / t("site", "baseline")
  site_d = t("site", "window") / t("site", "baseline")
  read_c = t("reading", "console:comments") / t("reading", "raw:comments")
  read_l = t("reading", "console:long") / t("reading", "raw:long")
  rep = t("repaint", "window:ignored") / t("repaint", "console:ignored")
  mem_long = mib("reading", "console:long")
  mem_ign_a = mib("repaint", "console:ignored") - mib("repaint", "console:empty")
  mem_ign_d = mib("repaint", "window:ignored") - mib("repaint", "window:empty")
  print "### Targets"
  print ""
  print "| target | measured | |"
  print "|---|---|---|"
  printf "| console / baseline ≤ 1.05 (site, N = %d) | %.3f | %s |\n", site_n, site_a, verdict(site_a <= 1.05)
  printf "| window / baseline ≤ 1.20 (site, N = %d) | %.3f | %s |\n", site_n, site_d, verdict(site_d <= 1.20)
  printf "| console faster than `xcopy` (site) | %.3f s against %.3f s | %s |\n", t("site", "console"), t("site", "xcopy"),
         verdict(t("site", "console") < t("site", "xcopy"))
  printf "| comment-line script ≤ 3 × raw read | %.2f × | %s |\n", read_c, verdict(read_c <= 3)
  printf "| one-line script ≤ 2 × raw read | %.2f × | %s |\n", read_l, verdict(read_l <= 2)
  printf "| ignored lines: window ≤ 1.5 × console | %.2f × | %s |\n", rep, verdict(rep <= 1.5)
  printf "| one-line script: peak ≤ about 3 × its line (%d MiB) | %.1f MiB = %.2f × | %s |\n", long_mib, mem_long,
         mem_long / long_mib, verdict(mem_long <= 3 * long_mib)
  printf "| ignored-line script: peak ≤ a few MiB above the empty script's | console +%.1f MiB, window +%.1f MiB | %s |\n",
         mem_ign_a, mem_ign_d, verdict(mem_ign_a <= 4 && mem_ign_d <= 4)
  printf "| time per file within 20%% from N = %d to N = %d (console) | %.1f to %.1f µs, spread %.0f%% | %s |\n",
         ns[1], ns[3], lo, hi, (hi / lo - 1) * 100, verdict(hi / lo <= 1.20)
}
