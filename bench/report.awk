# Turns the benchmark's results (group, job, round, seconds, peak KiB; tab-separated) into the Markdown table
# that tools/bench.sh prints and writes to docs/benchmark.md. Round 0 is the warm-up and is not counted.
# Variables: rounds, site_n, growth ("N N N"), setup_n ("N N N"), memory_n, setup_only (1: the Setup group alone), sizes,
# machine, load_start, load, elapsed. A contender that was not run shows as "–" and its targets as not measured.
BEGIN { FS = "\t" }
$3 > 0 {
  key = $1 SUBSEP $2
  count[key]++
  secs[key, count[key]] = $4
  kib[key, count[key]] = $5
  at[$1, $2, $3] = $4
  if ($6 != "") made[key] = $6
  if ($3 > last_round) last_round = $3
}

function median(values, key, n,    i, j, x, a) {
  for (i = 1; i <= n; i++) a[i] = (key == "" ? values[i] : values[key, i]) + 0
  for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function has(group, job) { return count[group SUBSEP job] > 0 }
function t(group, job) { return median(secs, group SUBSEP job, count[group SUBSEP job]) }
function mib(group, job) { return median(kib, group SUBSEP job, count[group SUBSEP job]) / 1024 }
# Formatting that shows "–" for what was not measured.
function f(format, value, ok) { return ok ? sprintf(format, value) : "–" }
function ts(group, job) { return f("%.3f", t(group, job), has(group, job)) }
function ms(group, job) { return f("%.1f", mib(group, job), has(group, job)) }
# Ratios within a group are the median of each round's ratio: the two runs of a round ran moments apart,
# so a slow spell of the machine weighs on both. Across groups, the ratio of the medians.
function pr(g, j1, j2,    r, n, v) {
  if (!has(g, j1) || !has(g, j2)) return 0
  for (r = 1; r <= last_round; r++)
    if ((g, j1, r) in at && (g, j2, r) in at) v[++n] = at[g, j1, r] / at[g, j2, r]
  return median(v, "", n)
}
# The same for (j1 less j1e) over (j2 less j2e): a run with its start-up taken off.
function pr_net(g, j1, j1e, j2, j2e,    r, n, v) {
  for (r = 1; r <= last_round; r++)
    if ((g, j1, r) in at && (g, j1e, r) in at && (g, j2, r) in at && (g, j2e, r) in at)
      v[++n] = (at[g, j1, r] - at[g, j1e, r]) / (at[g, j2, r] - at[g, j2e, r])
  return median(v, "", n)
}
# The same for (j1 less j1e) over j2: what j1 adds to j1e, as a part of j2.
function pr_added(g, j1, j1e, j2,    r, n, v) {
  for (r = 1; r <= last_round; r++)
    if ((g, j1, r) in at && (g, j1e, r) in at && (g, j2, r) in at) v[++n] = (at[g, j1, r] - at[g, j1e, r]) / at[g, j2, r]
  return median(v, "", n)
}
function ratio(g1, j1, g2, j2) {
  if (g1 == g2) return f("%.2f", pr(g1, j1, j2), has(g1, j1) && has(g2, j2))
  return f("%.2f", t(g1, j1) / t(g2, j2), has(g1, j1) && has(g2, j2))
}
# Small files that Lumarix's patterns and the floor take: all but the hidden (index % 25 == 7) and system
# (== 19) ones. xcopy and cp copy those too, so their time is spread over all n files.
function taken(n,    r) { r = n % 25; return int(n / 25) * 23 + r - (r > 7) - (r > 19) }
function per_file_us(job, n) {
  return (t("files-" n, job) - t("files-0", job)) / (job == "xcopy" || job == "cp" ? n : taken(n)) * 1e6
}
function pf(job, n) { return f("%.1f", per_file_us(job, n), has("files-" n, job) && has("files-0", job)) }
function verdict(measured, ok) { return !measured ? "not measured" : ok ? "met" : "**missed**" }
# The same for a floor's figure against a target: whether any program could meet it here.
function floor_verdict(measured, ok) { return !measured ? "not measured" : ok ? "possible" : "impossible here" }
# Setup sections: time per name beyond the run of a Setup header alone.
function per_name_us(n) { return (t("setup", "console:setup-" n) - t("setup", "console:setup-0")) / n * 1e6 }
function setup_table(    i, n, p) {
  print "### Setup sections: N distinct names, each set once (`setup-N.lumarix`), console"
  print ""
  print "Time per name = (median at N − median of the Setup header alone) / N, so process start-up is not counted."
  print ""
  print "| N | (a) console s | (a) µs/name | (a) peak MiB |"
  print "|---:|---:|---:|---:|"
  printf "| 0 | %s | | %s |\n", ts("setup", "console:setup-0"), ms("setup", "console:setup-0")
  for (i = 1; i <= 3; i++) {
    n = sn[i]
    printf "| %d | %s | %s | %s |\n", n, ts("setup", "console:setup-" n),
           f("%.2f", per_name_us(n), has("setup", "console:setup-" n) && has("setup", "console:setup-0")),
           ms("setup", "console:setup-" n)
    p = per_name_us(n)
    if (i == 1 || p < setup_lo) setup_lo = p
    if (i == 1 || p > setup_hi) setup_hi = p
  }
  print ""
}
function setup_target(    ok) {
  ok = has("setup", "console:setup-" sn[1]) && setup_lo > 0
  printf "| time per Setup name within 20%% from N = %d to N = %d (console) | %s | %s |\n", sn[1], sn[3],
         ok ? sprintf("%.2f to %.2f µs, spread %.0f%%", setup_lo, setup_hi, (setup_hi / setup_lo - 1) * 100) : "–",
         verdict(ok, setup_hi / (ok ? setup_lo : 1) <= 1.20)
}
# The lines group: a script's run and check against its raw read, and their peaks against twice the longest
# line and 32 MiB.
function row_lines(label, s, run, check, lines_mib) {
  printf "| %s | %s | %s | %s | %s | %s | %s | %s | %.0f |\n", label, ts("lines", run), ratio("lines", run, "lines", "raw:" s),
         ts("lines", check), ratio("lines", check, "lines", "raw:" s), ts("lines", "raw:" s), ms("lines", run),
         ms("lines", check), 2 * lines_mib + 32
}
function lines_table(    m) {
  match(sizes, /long=[0-9]+/); m = substr(sizes, RSTART + 5, RLENGTH - 5)
  printf "### Long lines: lines of %d MiB, run and checked, against a raw read\n\n", m
  print "| script | (a) console s | × raw read | check s | × raw read | raw read s | (a) peak MiB | check peak MiB | bound MiB (2 × line + 32) |"
  print "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  row_lines("a Copy line (`lines-copy.lumarix`)", "lines-copy", "console:lines-copy=3", "check:lines-copy=4", m)
  row_lines("a `[TextBegin]` name (`lines-text.lumarix`)", "lines-text", "console:lines-text=1", "check:lines-text=4", m)
  row_lines("three Setup names (`lines-setup.lumarix`)", "lines-setup", "console:lines-setup", "check:lines-setup", m)
  if (has("lines", "hold:lines-copy"))
    printf "\nThe Copy line's script read into one buffer of its size, the floor of holding a line: %s s, %s × the raw read; the console %s × that floor.\n",
           ts("lines", "hold:lines-copy"), ratio("lines", "hold:lines-copy", "lines", "raw:lines-copy"),
           ratio("lines", "console:lines-copy=3", "lines", "hold:lines-copy")
  printf "\n20 Copy lines under a Source of %d MiB (`lines-source-20.lumarix`): %s s; the same Setup section with no Copy line (`lines-source-0.lumarix`): %s s; 20 lines / none: %s; raw read of the first: %s s.\n\n",
         m, ts("lines", "console:lines-source-20=3"), ts("lines", "console:lines-source-0"),
         ratio("lines", "console:lines-source-20=3", "lines", "console:lines-source-0"), ts("lines", "raw:lines-source-20")
  lines_mib = m
}
function lines_targets(    ok, x, s, run, check, i) {
  ok = has("lines", "console:lines-source-20=3") && has("lines", "console:lines-source-0")
  x = pr("lines", "console:lines-source-20=3", "console:lines-source-0")
  printf "| 20 Copy lines under a Source of %d MiB ≤ 1.2 × the same run with none | %s | %s |\n", lines_mib,
         f("%.2f ×", x, ok), verdict(ok, x <= 1.2)
  split("lines-copy lines-text lines-setup", ls, " ")
  run["lines-copy"] = "console:lines-copy=3"; check["lines-copy"] = "check:lines-copy=4"
  run["lines-text"] = "console:lines-text=1"; check["lines-text"] = "check:lines-text=4"
  run["lines-setup"] = "console:lines-setup"; check["lines-setup"] = "check:lines-setup"
  for (i = 1; i <= 3; i++) {
    s = ls[i]
    ok = has("lines", run[s]) && has("lines", "raw:" s)
    printf "| `%s.lumarix`: run ≤ 3 × raw read, check ≤ 3 × raw read | run %s, check %s | %s |\n", s,
           f("%.2f ×", pr("lines", run[s], "raw:" s), ok), f("%.2f ×", pr("lines", check[s], "raw:" s), ok),
           verdict(ok, pr("lines", run[s], "raw:" s) <= 3 && pr("lines", check[s], "raw:" s) <= 3)
    printf "| `%s.lumarix`: peak ≤ 2 × line + 32 MiB (%d MiB) | run %s MiB, check %s MiB | %s |\n", s,
           2 * lines_mib + 32, ms("lines", run[s]), ms("lines", check[s]),
           verdict(ok, mib("lines", run[s]) <= 2 * lines_mib + 32 && mib("lines", check[s]) <= 2 * lines_mib + 32)
  }
}
# The deep group: each run once.
function deep_table(    i, n, code) {
  print "### Deep targets: a Copy line to a target N folders deep (`deep-N.lumarix`) against a `CreateDirectoryW` loop on whole paths"
  print ""
  print "| N | (a) console s | folders made | whole-path loop s | folders made | (a) peak MiB |"
  print "|---:|---:|---:|---:|---:|---:|"
  split("1000 4000 13000", dn, " ")
  for (i = 1; i <= 3; i++) {
    n = dn[i]
    code = n > 2000 ? "=3" : ""
    printf "| %d | %s | %s | %s | %s | %s |\n", n, ts("deep", "deep:" n code), made["deep" SUBSEP "deep:" n code],
           ts("deep", "mkdir:" n (n > 2000 ? "=1" : "")), made["deep" SUBSEP "mkdir:" n (n > 2000 ? "=1" : "")],
           ms("deep", "deep:" n code)
  }
  print ""
}
function row_update(label, job) {
  printf "| %s | %s | %s | %s |\n", label, ts("update", job), ratio("update", job, "update", "console"), ms("update", job)
}
function row_site(label, job) {
  printf "| %s | %s | %s | %s |\n", label, ts("site", job), ratio("site", job, "site", "baseline"), ms("site", job)
}

END {
  split(growth, ns, " ")
  split(setup_n, sn, " ")
  if (setup_only) {
    printf "Machine: %s. Load average at the start: %s, at the end: %s. The Setup group alone: %d counted rounds after " \
           "one warm-up round, alternating; times are medians. Whole run: %d s. Sizes: %s.\n\n", machine, load_start, load,
           rounds, elapsed, sizes
    setup_table()
    print "| target | measured | |"
    print "|---|---|---|"
    setup_target()
    exit
  }
  printf "Machine: %s. Load average at the start: %s, at the end: %s. %d counted rounds for the growth groups, %d for the others, after one warm-up round, alternating; " \
         "times are medians; a ratio within a table is the median of the rounds' ratios. Whole run: %d s. Sizes: %s.\n\n", machine, load_start, load, rounds, 3 * rounds, elapsed, sizes

  printf "### Copying the site: %d small files of 4 KiB over 20 folders, 10 big files, a text block\n\n", site_n
  print "| contender | median s | × baseline | peak MiB |"
  print "|---|---:|---:|---:|"
  row_site("(a) `lumarixc.exe` console", "console")
  row_site("(b) baseline: the same `FindFirstFileA`/`CopyFileA`/`CreateDirectoryA` calls only", "baseline")
  row_site("(c) Wine `xcopy /e /i /y`", "xcopy")
  row_site("(d) `lumarix.exe` window under Xvfb, driven to Start", "window")
  row_site("(e) native `cp -r`", "cp")
  row_site("(f) window floor: (b) in a window that shows each file on a status line, painted at once", "wfloor")
  if (has("site", "window") && has("site", "wfloor"))
    printf "\n(d) / (f), the window against the window floor: %s.\n", ratio("site", "window", "site", "wfloor")
  if (has("site", "window") && has("site", "window:start"))
    printf "\nStart-up taken off (each run less its run of `start.lumarix`, which writes one small file; the window floor's of the empty file): window / console %s, window floor / console %s, window / window floor %s.\n",
           f("%.2f", pr_net("site", "window", "window:start", "console", "console:start"), 1),
           f("%.2f", pr_net("site", "wfloor", "wfloor:empty", "console", "console:start"), has("site", "wfloor:empty")),
           f("%.2f", pr_net("site", "window", "window:start", "wfloor", "wfloor:empty"), has("site", "wfloor:empty"))
  print ""

  if (has("progress", "console-live")) {
    print "### Progress: the site with and without it"
    print ""
    print "The console with its standard error on a console window (made by the measuring launcher), where it draws its live line"
    print "and counts the totals on a second thread, against `--no-progress`; the window with its progress (the bar, the counts, the"
    print "task bar button and the count behind them) against the window without it (`LUMARIX_NO_PROGRESS`)."
    print ""
    print "| contender | median s | × without progress | peak MiB |"
    print "|---|---:|---:|---:|"
    printf "| (a) console, live line | %s | %s | %s |\n", ts("progress", "console-live"), ratio("progress", "console-live", "progress", "console-quiet"), ms("progress", "console-live")
    printf "| (a) console, `--no-progress` | %s | | %s |\n", ts("progress", "console-quiet"), ms("progress", "console-quiet")
    printf "| (d) window, progress | %s | %s | %s |\n", ts("progress", "window"), ratio("progress", "window", "progress", "window-quiet"), ms("progress", "window")
    printf "| (d) window, without progress | %s | | %s |\n", ts("progress", "window-quiet"), ms("progress", "window-quiet")
    print ""
  }

  if (has("update", "console")) {
    print "### Copying only what changed: the site with `update=yes`"
    print ""
    print "Each run after the first starts on the tree a first run left (made untimed, by the console; xcopy's by xcopy);"
    print "\"1 % changed\": every 100th small file of that tree set an hour back first. Ratios are to (a), the first run without `update`."
    print ""
    print "| contender | median s | × (a) first run | peak MiB |"
    print "|---|---:|---:|---:|"
    row_update("(a) console, first run into an empty folder, without `update`", "console")
    row_update("(a1) console, first run into an empty folder, `update=yes`", "console-u1")
    row_update("(a2) console, second run on the unchanged tree, `update=yes`", "console-u2")
    row_update("(a3) console, after 1 % of the files changed, `update=yes`", "console-u1pc")
    row_update("(g1) floor that looks at each target and skips, into an empty folder", "floor-u1")
    row_update("(g2) floor that looks at each target and skips, second run", "floor-u2")
    row_update("(c) Wine `xcopy /e /i /y`, first run", "xcopy")
    row_update("(c2) Wine `xcopy /d /e /i /y`, second run on its own unchanged tree", "xcopy-d2")
    print ""
  }

  if (has("trees", "tree")) {
    print "### Tree lines: the small files by one `**` line, and by one pattern line per folder"
    print ""
    printf "The site's N = %d small files (20 folders; %d visible) by `site/**` and by `site/d00/*` … `site/d19/*`: a first\n", site_n, taken(site_n)
    print "run into an empty folder, and a second run with `update=yes` on the tree the first run of the same script left."
    print ""
    print "| run | `**` s | one line per folder s | `**` / per folder | `**` peak MiB |"
    print "|---|---:|---:|---:|---:|"
    printf "| first run | %s | %s | %s | %s |\n", ts("trees", "tree"), ts("trees", "folders"), ratio("trees", "tree", "trees", "folders"), ms("trees", "tree")
    printf "| second run, `update=yes` | %s | %s | %s | %s |\n", ts("trees", "tree-2"), ts("trees", "folders-2"), ratio("trees", "tree-2", "trees", "folders-2"), ms("trees", "tree-2")
    print ""
  }
  if (has("prune", "first")) {
    pn = ns[3]
    print "### Prune over an unchanged destination"
    print ""
    printf "`site/**` with `update=yes` over the N = %d tree (%d visible files): the first run into an empty folder, then\n", pn, taken(pn)
    print "runs on the tree it left, without and with `prune=yes` (nothing to remove). The prune pass is what `prune` adds to"
    print "the second run, as a part of the first run (median of the rounds' ratios)."
    print ""
    print "| run | median s | × first run | peak MiB |"
    print "|---|---:|---:|---:|"
    printf "| first run, `update=yes` | %s | 1.00 | %s |\n", ts("prune", "first"), ms("prune", "first")
    printf "| second run, `update=yes` | %s | %s | %s |\n", ts("prune", "update-2"), ratio("prune", "update-2", "prune", "first"), ms("prune", "update-2")
    printf "| second run, `update=yes` and `prune=yes` | %s | %s | %s |\n", ts("prune", "prune-2"), ratio("prune", "prune-2", "prune", "first"), ms("prune", "prune-2")
    printf "\nThe prune pass: %s × the first run.\n\n", f("%.3f", pr_added("prune", "prune-2", "update-2", "first"), has("prune", "prune-2"))
  }
  if (has("memory", "mem-1")) {
    print "### Peak memory of a large tree"
    print ""
    printf "%d files of 30 bytes in 100 folders (two levels), by one `site/**` line with `update=yes` and `prune=yes`.\n\n", memory_n
    print "| run | median s | peak MiB |"
    print "|---|---:|---:|"
    printf "| first run into an empty folder | %s | %s |\n", ts("memory", "mem-1"), ms("memory", "mem-1")
    printf "| second run on the tree it left (nothing to copy or remove) | %s | %s |\n", ts("memory", "mem-2"), ms("memory", "mem-2")
    print ""
  }

  print "### Growth: the small files only (patterns for 10 folders, single-file lines for 10)"
  print ""
  print "Time per file = (median at N − median at N = 0) / files copied, so process start-up is not counted."
  print ""
  print "| N | files copied | (a) console s | (a) µs/file | (b) baseline µs/file | (a)/(b) | (c) xcopy µs/file | (e) cp µs/file | (a) peak MiB |"
  print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  printf "| 0 | 0 | %s | | | %s | | | %s |\n", ts("files-0", "console"), ratio("files-0", "console", "files-0", "baseline"),
         ms("files-0", "console")
  for (i = 1; i <= 3; i++) {
    n = ns[i]
    printf "| %d | %d | %s | %s | %s | %s | %s | %s | %s |\n", n, taken(n), ts("files-" n, "console"), pf("console", n),
           pf("baseline", n), ratio("files-" n, "console", "files-" n, "baseline"), pf("xcopy", n), pf("cp", n),
           ms("files-" n, "console")
    pa = per_file_us("console", n)
    if (i == 1 || pa < lo) lo = pa
    if (i == 1 || pa > hi) hi = pa
    pb = per_file_us("baseline", n)
    if (i == 1 || pb < blo) blo = pb
    if (i == 1 || pb > bhi) bhi = pb
  }
  print ""

  print "### Reading scripts: the console program against a raw read (`ReadFile` in 64 KiB blocks, counting CR)"
  print ""
  print "| script | (a) console s | raw read s | × raw read | (a) peak MiB | raw read peak MiB |"
  print "|---|---:|---:|---:|---:|---:|"
  label["comments"] = "comment, blank and ignored lines (`comments.lumarix`)"
  label["long"] = "one line, no CR (`long.lumarix`)"
  split("comments long", rs, " ")
  for (i = 1; i <= 2; i++) {
    s = rs[i]
    printf "| %s | %s | %s | %s | %s | %s |\n", label[s], ts("reading", "console:" s), ts("reading", "raw:" s),
           ratio("reading", "console:" s, "reading", "raw:" s), ms("reading", "console:" s), ms("reading", "raw:" s)
  }
  print ""

  print "### The repaint point: the window against the console on ignored lines"
  print ""
  print "(a) and (d) run `ignored-start.lumarix` (the ignored lines, then `start.lumarix`) and `start.lumarix` alone,"
  print "so that each run ends as a run that did something does (a run that did nothing ends in the window's"
  print "warning box); (f) is the window floor reading `ignored.lumarix` and the empty file raw: a window program's"
  print "start and end, plus the raw read."
  print ""
  print "| script | (a) console s | (d) window s | window / console | (f) window floor s | (f) / console | window / (f) | raw read s | (a) peak MiB | (d) peak MiB |"
  print "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  split("ignored-start start", ps, " ")
  split("ignored empty", fs, " ")
  for (i = 1; i <= 2; i++) {
    s = ps[i]
    r = fs[i]
    printf "| `%s.lumarix` | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", s, ts("repaint", "console:" s),
           ts("repaint", "window:" s), ratio("repaint", "window:" s, "repaint", "console:" s), ts("repaint", "wfloor:" r),
           ratio("repaint", "wfloor:" r, "repaint", "console:" s), ratio("repaint", "window:" s, "repaint", "wfloor:" r),
           ts("repaint", "raw:" r), ms("repaint", "console:" s), ms("repaint", "window:" s)
  }
  print ""

  setup_table()
  if (has("lines", "raw:lines-copy")) lines_table()
  if (has("deep", "deep:1000")) deep_table()

  match(sizes, /long=[0-9]+/); long_mib = substr(sizes, RSTART + 5, RLENGTH - 5)
  window = has("site", "window")
  mem_long = mib("reading", "console:long")
  mem_ign_a = mib("repaint", "console:ignored-start") - mib("repaint", "console:start")
  mem_ign_d = window ? mib("repaint", "window:ignored-start") - mib("repaint", "window:start") : 0
  print "### Targets"
  print ""
  print "| target | measured | |"
  print "|---|---|---|"
  sm = has("site", "console") && has("site", "baseline")
  x = pr("site", "console", "baseline")
  printf "| console / baseline ≤ 1.05 (site, N = %d) | %s | %s |\n", site_n, f("%.3f", x, sm), verdict(sm, x <= 1.05)
  x = window ? pr("site", "window", "baseline") : 0
  printf "| window / baseline ≤ 1.20 (site, N = %d) | %s | %s |\n", site_n, f("%.3f", x, window), verdict(window, x <= 1.20)
  wf = has("site", "wfloor")
  printf "| the same for the window floor (f): a window that only shows each file | %s | %s |\n",
         f("%.3f", pr("site", "wfloor", "baseline"), wf), floor_verdict(wf, pr("site", "wfloor", "baseline") <= 1.20)
  x = window ? pr_net("site", "window", "window:start", "console", "console:start") : 0
  m = window && has("site", "window:start")
  printf "| window / console ≤ 1.05 (site, start-up of each taken off) | %s | %s |\n", f("%.3f", x, m), verdict(m, x <= 1.05)
  x = pr_net("site", "wfloor", "wfloor:empty", "console", "console:start")
  m = has("site", "wfloor") && has("site", "wfloor:empty")
  printf "| the same for the window floor (f), which paints every file | %s | %s |\n", f("%.3f", x, m), floor_verdict(m, x <= 1.05)
  u = has("update", "console")
  x = pr("update", "console-u2", "console")
  printf "| `update`: second run on the unchanged site ≤ 0.1 × the first | %s | %s |\n", f("%.3f", x, u && has("update", "console-u2")), verdict(u && has("update", "console-u2"), x <= 0.1)
  x = pr("update", "console-u1pc", "console")
  printf "| `update`: after 1 %% changed, exactly those copied, ≤ 0.35 × | %s | %s |\n", f("%.3f", x, u && has("update", "console-u1pc")), verdict(u && has("update", "console-u1pc"), x <= 0.35)
  x = pr("update", "console-u1", "console")
  printf "| `update`: first run into an empty folder ≤ 1.05 × without | %s | %s |\n", f("%.3f", x, u && has("update", "console-u1")), verdict(u && has("update", "console-u1"), x <= 1.05)
  pg = has("progress", "console-live") && has("progress", "console-quiet")
  x = pr("progress", "console-live", "console-quiet")
  printf "| progress: console with its live line ≤ 1.05 × `--no-progress` (site, N = %d) | %s | %s |\n", site_n, f("%.3f", x, pg), verdict(pg, x <= 1.05)
  pg = has("progress", "window") && has("progress", "window-quiet")
  x = pr("progress", "window", "window-quiet")
  printf "| progress: window with its progress ≤ 1.05 × without (site, N = %d) | %s | %s |\n", site_n, f("%.3f", x, pg), verdict(pg, x <= 1.05)
  tr = has("trees", "tree") && has("trees", "folders")
  x = pr("trees", "tree", "folders")
  printf "| `**` line / one line per folder ≤ 1.05 (N = %d, first run) | %s | %s |\n", site_n, f("%.3f", x, tr), verdict(tr, x <= 1.05)
  tr = has("trees", "tree-2") && has("trees", "folders-2")
  x = pr("trees", "tree-2", "folders-2")
  printf "| the same, second run with `update=yes`, ≤ 1.0 | %s | %s |\n", f("%.3f", x, tr), verdict(tr, x <= 1.0)
  pp = has("prune", "prune-2") && has("prune", "update-2")
  x = pr_added("prune", "prune-2", "update-2", "first")
  printf "| prune pass over an unchanged destination of %d files ≤ 0.15 × the first run | %s | %s |\n", ns[3], f("%.3f", x, pp), verdict(pp, x <= 0.15)
  mm = has("memory", "mem-1")
  x = mib("memory", "mem-1"); if (mm && mib("memory", "mem-2") > x) x = mib("memory", "mem-2")
  printf "| peak memory for a tree of %d files < 64 MB | %s | %s |\n", memory_n, f("%.1f MiB", x, mm), verdict(mm, x * 1.048576 < 64)
  printf "| console faster than `xcopy` (site) | %s s against %s s | %s |\n", ts("site", "console"), ts("site", "xcopy"),
         verdict(sm && has("site", "xcopy"), t("site", "console") < t("site", "xcopy"))
  rd = has("reading", "console:comments")
  x = pr("reading", "console:comments", "raw:comments")
  printf "| comment-line script ≤ 3 × raw read | %s | %s |\n", f("%.2f ×", x, rd), verdict(rd, x <= 3)
  x = pr("reading", "console:long", "raw:long")
  printf "| one-line script ≤ 2 × raw read | %s | %s |\n", f("%.2f ×", x, rd), verdict(rd, x <= 2)
  x = window ? pr("repaint", "window:ignored-start", "console:ignored-start") : 0
  printf "| ignored lines: window ≤ 1.5 × console (whole runs) | %s | %s |\n", f("%.2f ×", x, window), verdict(window, x <= 1.5)
  x = window ? pr_net("repaint", "window:ignored-start", "window:start", "console:ignored-start", "console:start") : 0
  printf "| the same, start-up taken off (each run less its run of `start.lumarix`) | %s | %s |\n", f("%.2f ×", x, window),
         verdict(window, x <= 1.5)
  wf = has("repaint", "wfloor:ignored")
  x = wf ? pr("repaint", "wfloor:ignored", "console:ignored-start") : 0
  printf "| the same for the window floor (f): a window that only reads the file raw | %s | %s |\n", f("%.2f ×", x, wf),
         floor_verdict(wf, x <= 1.5)
  printf "| one-line script: peak ≤ about 3 × its line (%d MiB) | %s | %s |\n", long_mib,
         f("%.1f MiB = " sprintf("%.2f", mem_long / long_mib) " ×", mem_long, rd), verdict(rd, mem_long <= 3 * long_mib)
  rp = has("repaint", "console:ignored-start")
  printf "| ignored-line script: peak ≤ 4 MiB above the empty script's | console %s, window %s | %s |\n",
         f("%+.1f MiB", mem_ign_a, rp), f("%+.1f MiB", mem_ign_d, window && rp), verdict(rp, mem_ign_a <= 4 && mem_ign_d <= 4)
  if (has("lines", "raw:lines-copy")) lines_targets()
  if (!has("files-" ns[1], "console") || lo <= 0 || blo <= 0) {
    printf "| time per file within 20%% from N = %d to N = %d (console) | – | not measured |\n", ns[1], ns[3]
    exit
  }
  printf "| time per file within 20%% from N = %d to N = %d (console) | %.1f to %.1f µs, spread %.0f%% (baseline: %.1f to %.1f µs, %.0f%%) | %s |\n",
         ns[1], ns[3], lo, hi, (hi / lo - 1) * 100, blo, bhi, (bhi / blo - 1) * 100, verdict(1, hi / lo <= 1.20)
  printf "| the same for the floor (b) | %.1f to %.1f µs, spread %.0f%% | %s |\n", blo, bhi, (bhi / blo - 1) * 100,
         floor_verdict(1, bhi / blo <= 1.20)
  setup_target()
}
