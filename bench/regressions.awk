# Marks the targets that the last landing met and this run misses. Reads the committed benchmark document
# (the first file) and the new table (the second); prints the regressions first, then the table with each
# regressed row's verdict marked.
function cells(line, parts,    n) {
  n = split(line, parts, "|")
  return n
}
FNR == 1 { in_targets = 0 }
/^### / { in_targets = ($0 == "### Targets") }
NR == FNR {
  if (in_targets && $0 ~ /^\| / && $0 !~ /^\|---/) {
    n = cells($0, p)
    key = p[2]; gsub(/^ +| +$/, "", key)
    v = p[n - 1]; gsub(/^ +| +$/, "", v)
    before[key] = v
  }
  next
}
{
  line = $0
  if (in_targets && line ~ /^\| / && line ~ /\*\*missed\*\* \|$/) {
    n = cells(line, p)
    key = p[2]; gsub(/^ +| +$/, "", key)
    if (before[key] == "met") {
      sub(/\*\*missed\*\* \|$/, "**missed: a regression** (met at the last landing) |", line)
      regressed[++count] = key
    }
  }
  out[++lines] = line
}
END {
  if (count) {
    print "**Regressions: " count " target(s) met at the last landing and missed now:**"
    print ""
    for (i = 1; i <= count; i++) print "- " regressed[i]
  } else {
    print "No regressions: every target met at the last landing and measured here is met."
  }
  print ""
  for (i = 1; i <= lines; i++) print out[i]
}
