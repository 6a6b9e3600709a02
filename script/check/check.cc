#include "check.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "check_run.h"
#include "check_script.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/long_safe_name.h"
#include "../format/script_walker.h"
#include "../format/tree_line.h"
#include "../fs/name_match.h"
#include "../fs/file_operation.h"
#include "../fs/prune.h"

namespace {

// Notes, from a script's bytes as they are read, where the first Ctrl+Z stands (after how many CRs, so on
// which line) and whether anything but blanks and line ends follows it.
class CtrlZWatch {
 public:
  void Look(std::string_view bytes) {
    size_t i = 0;
    if (!ctrl_z_seen_) {
      // Found first, then the line ends before it counted, each many bytes at a time.
      i = FindEitherByte(bytes, '\x1a', '\x1a');
      const std::string_view before = bytes.substr(0, i);
      crs_before_ctrl_z_ += static_cast<size_t>(std::count(before.begin(), before.end(), '\r'));
      if (i == std::string_view::npos) return;
      ctrl_z_seen_ = true;
      ++i;
    }
    for (; i < bytes.size() && !text_after_ctrl_z_; ++i)
      text_after_ctrl_z_ = static_cast<unsigned char>(bytes[i]) > 0x20 && bytes[i] != '\x1a';
  }
  /// After the last line: whether the bytes past it may still show text after the Ctrl+Z.
  bool WantsMore() const { return ctrl_z_seen_ && !text_after_ctrl_z_; }
  /// The line the first Ctrl+Z stands on when text follows it, else 0.
  size_t CtrlZLine() const { return text_after_ctrl_z_ ? crs_before_ctrl_z_ + 1 : 0; }

 private:
  size_t crs_before_ctrl_z_ = 0;
  bool ctrl_z_seen_ = false;
  bool text_after_ctrl_z_ = false;
};

// The header a line that is not one was probably meant as: its trimmed text begins with "[" and the word
// up to the "]", trimmed, names a header in any letter case. Other when it names none.
LineKind LooksLikeHeader(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text[0] != '[') return LineKind::Other;
  const size_t close = FindEitherByte(text, ']', ']');
  if (close == std::string_view::npos) return LineKind::Other;
  const std::string_view trimmed = Trim(text.substr(1, close - 1));
  if (trimmed.size() > 9) return LineKind::Other;  // longer than "textbegin"
  const std::string word = AsciiLower(trimmed);
  if (word == "rem") return LineKind::RemHeader;
  if (word == "setup") return LineKind::SetupHeader;
  if (word == "copy") return LineKind::CopyHeader;
  if (word == "textbegin") return LineKind::TextBeginHeader;
  if (word == "textend") return LineKind::TextEndHeader;
  return LineKind::Other;
}

// A line such as "[Files]": a word of letters, digits, blanks, "_" or "-" in brackets, alone on the line.
bool LooksLikeUnknownHeader(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
  const std::string_view word = Trim(text.substr(1, text.size() - 2));
  if (word.empty()) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

// The file name of a "[TextBegin]" line, or of a line meant as one: the text after the first "]".
std::string_view TextBlockNameField(std::string_view line) {
  const size_t close = line.find(']');
  return close == std::string_view::npos ? std::string_view() : Trim(line.substr(close + 1));
}

}  // namespace

std::string_view MeantSetupName(std::string_view name) {
  const std::string_view trimmed = Trim(name);
  if (trimmed.size() > kLongSetupName) {
    // A long name is a known one only as the comparison sees it (WeighedName), and is no misspelling of
    // one: it has more than two letters more.
    const std::optional<std::string> weighed = WeighedName(trimmed);
    if (weighed)
      for (const char* known : kSetupNames)
        if (SameTextIgnoreCase(*weighed, known)) return known;
    return trimmed;
  }
  for (const char* known : kSetupNames)
    if (SameTextIgnoreCase(trimmed, known)) return known;
  const std::string lower = AsciiLower(trimmed);
  for (const char* known : kSetupNames)
    if (EditDistance(lower, AsciiLower(known)) <= 2) return known;
  return trimmed;
}

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

namespace {

bool IsKnownSetupName(std::string_view name) {
  for (const char* known : kSetupNames)
    if (name == known) return true;
  return false;
}


// What the safe-name rule makes of a text block's name (slashes turned).
BlockName BlockNameOf(std::string_view name) {
  BlockName block;
  block.names_no_file = name.empty() || name.back() == '\\';
  if (SurelyTooLong(name)) {
    const LongSafeName safe = LongSafeNameOf(name, ScriptEncoding::kUtf8);
    block.text = safe.shown;
    block.too_long = true;
    block.device = safe.device;
    block.unchanged = SafeNameUtf8Unchanged(name);
    block.climbs_out = ClimbsOut(name);  // the rule makes "." and "\\" of nothing else
    return block;
  }
  block.text = MakeFileNameUtf8(name);
  block.device = IsDeviceName(std::string_view(block.text).substr(Utf8FolderPart(block.text).size()));
  block.unchanged = block.text == name;
  block.climbs_out = ClimbsOut(block.text);
  return block;
}

// The folders a check resolves from the Setup values as meant, made again only after a change of them.
class CheckFolders {
 public:
  explicit CheckFolders(const std::string& fallback) : fallback_(fallback) {}
  void ResolveInto(const NameValueList& setup, CheckedLine& line) {
    if (!resolved_ || stamp_ != setup.Stamp()) {
      folders_ = FoldersFromSetup(setup, fallback_);
      has_destination_ = !setup.ValueView("Destination").empty();
      stamp_ = setup.Stamp();
      resolved_ = true;
    }
    line.source_folder = folders_.source;
    line.dest_folder = folders_.dest;
    line.has_destination = has_destination_;
    line.resolves = true;
  }

 private:
  const std::string& fallback_;
  RunFolders folders_;
  bool has_destination_ = false;
  bool resolved_ = false;
  unsigned long long stamp_ = 0;
};

// What the text of a Copy line says; every fact about its files is the plan run's.
void ReadCopyLine(CheckedLine& line) {
  line.copy = ParseCopyLine(line.text);
  CopyText& facts = line.facts;
  facts.pattern = line.copy.IsPattern();
  facts.tree = line.copy.IsTree();
  if (facts.tree && !line.copy.source.empty()) facts.tree_error = ParseTreeSource(line.copy.source).error;
}

// Reads the script as a run does and hands each line, as read and as meant, to look; fills in what the
// whole script tells.
void ReadScript(FileSystem& files, const CheckRequest& request, const RunFacts& run, CheckedScript& script,
                const std::function<void(const CheckedLine&)>& look) {
  CtrlZWatch watch;
  Section section = Section::kNone;  // the section as the headers were meant
  // A long line is judged in the section as meant, as the findings read it.
  ScriptWalker walker(
      files, request.script, [&watch](std::string_view bytes) { watch.Look(bytes); }, [&section] { return section; });
  // The reading as a run finds it, so that every line is read as the run reads it: from the first bytes
  // when they settle it, else from all of them, looked at once a line needs it (the first line beyond ASCII,
  // which reads the same either way) or at the end. A script of ASCII alone is read once.
  std::optional<ScriptEncoding> reading = walker.EarlyReading();
  auto reading_of_script = [&] {
    if (!reading) reading = walker.WholeReading();
    return *reading;
  };
  NameValueList setup;  // the Setup values that a run reads, as they were meant
  CheckFolders folders(request.fallback_folder);
  // prune and prune-limit as a run reads them, the name exactly (ignoring case) and the value as written; the
  // line that set prune last.
  std::string prune_value;
  size_t prune_line = 0;
  size_t block_begin = 0, block_lines = 0;
  BlockName block;
  std::string converted;  // a line's UTF-8 text when it is not its bytes
  bool first_has_lf = false;
  while (!walker.AtEnd()) {
    const WalkedLine walked = walker.Next();
    const std::string_view text = walked.text;
    CheckedLine line;
    line.number = walked.number;
    line.run = run.Line(line.number);
    ++script.lines;
    // The byte-order mark is not part of the first line, as for a run.
    if (line.number == 1 && walker.HasMark()) script.byte_order_mark = true;
    const bool ascii = AllAscii(text);
    if (!script.first_beyond_ascii && !ascii) script.first_beyond_ascii = line.number;
    // The line as text, in UTF-8 whatever the reading, so that findings can quote it: the bytes themselves
    // where they are that already.
    converted.clear();
    if (ascii) {
      line.text = text;
    } else if (reading_of_script() == ScriptEncoding::kCodePage) {
      converted = AnsiToUtf8(std::string(text));
      line.text = converted;
    } else if (IsUtf8(text)) {
      line.text = text;
    } else {
      converted = ValidUtf8(text);
      line.text = converted;
      line.not_utf8 = true;
    }
    if (converted.capacity() > 64 * 1024 && line.text.data() != converted.data()) std::string().swap(converted);
    if (line.number == 1) first_has_lf = FindEitherByte(line.text, '\n', '\n') != std::string_view::npos;
    const std::string_view body = line.text;
    line.kind = ClassifyLine(body);
    line.section = section;
    line.meant = line.kind;
    if (line.kind == LineKind::Other) {
      // Read as the author meant: a line that looks like a header as that header (inside a text block only
      // "[TextEnd]" counts: the block's text may well hold brackets).
      line.meant = LooksLikeHeader(body);
      if (section == Section::kText && line.meant != LineKind::TextEndHeader) line.meant = LineKind::Other;
      line.unknown_header = line.meant == LineKind::Other && section != Section::kText && LooksLikeUnknownHeader(body);
    }
    switch (line.meant) {
      case LineKind::CommentOrBlank: break;
      case LineKind::RemHeader: section = Section::kRem; break;
      case LineKind::SetupHeader: section = Section::kSetup; break;
      case LineKind::CopyHeader: section = Section::kCopy; break;
      case LineKind::TextBeginHeader:
        section = Section::kText;
        block_begin = line.number;
        line.name_field = ReplaceChar('/', '\\', std::string(TextBlockNameField(body)));
        // The text is UTF-8 in either reading; the rule for UTF-8 gives a name of the code page the same
        // name as the rule for the code page. A header as the run reads it names the same text as
        // name_field.
        block = BlockNameOf(line.name_field);
        line.block = block;
        break;
      case LineKind::TextEndHeader:
        folders.ResolveInto(setup, line);
        line.block_begin = block_begin;
        line.block_lines = block_lines;
        line.block = block;
        block_begin = block_lines = 0;
        section = Section::kNone;
        break;
      case LineKind::Other:
        if (line.unknown_header) break;
        if (section == Section::kText) ++block_lines;
        if (section == Section::kSetup) {
          // Set as meant: the name without blanks, or the known name it is close to, and the value trimmed.
          // Only the names a run reads are ever looked up.
          const SetupLine parsed = ParseSetupLine(body);
          if (!parsed.name.empty()) {
            const std::string_view meant = MeantSetupName(parsed.name);
            if (IsKnownSetupName(meant)) setup.SetValue(meant, Trim(parsed.value));
            if (SameTextIgnoreCase(meant, parsed.name) && meant == "prune") {
              prune_value = parsed.value;
              prune_line = line.number;
            }
            line.sets_exclude = meant == "exclude";
          }
        }
        if (section == Section::kCopy && !line.not_utf8) {
          folders.ResolveInto(setup, line);
          line.exclude = setup.ValueView("exclude");
          ReadCopyLine(line);
        }
        break;
    }
    look(line);
  }
  // Every byte up to the end or the Ctrl+Z given, and all ASCII: the code page, as the whole bytes would say.
  if (!reading && walker.GaveOnlyAscii()) reading = ScriptEncoding::kCodePage;
  script.encoding = reading_of_script();
  walker.ReadRest([&watch] { return watch.WantsMore(); });
  script.ctrl_z_line = watch.CtrlZLine();
  script.one_line = script.lines == 1 && first_has_lf;
  const PruneMode prune = PruneModeOf(prune_value);
  if (prune != PruneMode::kOff) {
    script.prune.line = prune_line;
    script.prune.mode = prune;
  }
}

// Why a run fails a line, as a fix: what to change for the failure the run names.
std::string FixFor(const Problem& problem) {
  const std::string& why = problem.reason;
  if (problem.what.rfind("cannot make folder ", 0) == 0)
    return "remove or rename what stands in the way, or choose another Destination";
  if (problem.what.rfind("cannot list the folder ", 0) == 0)
    return "make the folder readable, or leave it out with the Setup value exclude";
  if (why.find("read-only") != std::string::npos) return "clear the file's read-only attribute, or give the line another target";
  if (why.find("a folder of that name is in the way") != std::string::npos)
    return "remove or rename the folder, or give the line another target";
  if (problem.what.rfind("cannot copy ", 0) == 0) return "correct the line, or what stands at its source or target";
  return "correct the line or the folders it names";
}

// The run's warnings that the rules turn into findings of their own, or that only follow from a failure.
bool SaidByTheRules(const Problem& problem) {
  for (const char* what : {"no file matches ", "the script did nothing", "prune removed nothing", "prune stopped "})
    if (problem.what.rfind(what, 0) == 0) return true;
  return false;
}

// Adds, in the run's own words, each failure of a line on which the rules found no error, the stop of the
// run where no error stands on its line, and each warning of the run the rules do not turn into their own.
void AddWhatTheRulesLeft(const RunFacts& run, const std::vector<Finding>& findings, Findings& added) {
  std::unordered_set<size_t> explained;
  for (const Finding& finding : findings)
    if (finding.level == Finding::Level::kError) explained.insert(finding.line);
  std::unordered_set<size_t> said;
  for (const Problem& problem : run.Outcome().report.Problems()) {
    if (!problem.IsError()) {
      if (!SaidByTheRules(problem)) added.Warning(problem.line, problem.Text(), "nothing to do if that is meant");
      continue;
    }
    if (explained.count(problem.line) || !said.insert(problem.line).second) continue;
    added.Error(problem.line, problem.Text() + ", so the run fails this line", FixFor(problem));
  }
  // A text file that cannot be created stops the run at its "[TextEnd]": said on its block's first line, by
  // the rule on text blocks.
  const std::string& stop = run.Outcome().stop.value_or("");
  if (const size_t line = run.StopLine();
      line && !explained.count(line) && !said.count(line) && stop.rfind("Cannot create file ", 0) != 0)
    added.Error(line, "the run stops here: " + stop, "correct the line or the folders it names");
}

}  // namespace

std::string Finding::Text() const {
  const char* level_text = level == Level::kError ? "error: " : level == Level::kWarning ? "warning: " : "note: ";
  return level_text + what + " - " + fix;
}

CheckResult CheckScript(FileSystem& files, const CheckRequest& request) {
  // What the script does to files, from a plan run of it: the script's first reading. The rules then read it
  // once more, for its text.
  const RunFacts run(files, request.script, request.fallback_folder);
  CheckedScript script;
  script.fallback_folder = request.fallback_folder;
  script.run = &run;
  std::vector<std::unique_ptr<CheckRule>> rules = MakeCheckRules();
  std::vector<Findings> found(rules.size());
  ReadScript(files, request, run, script, [&](const CheckedLine& line) {
    for (size_t i = 0; i < rules.size(); ++i) rules[i]->Look(script, line, found[i]);
  });
  // A script whose lines all end in LF alone is one line: findings about that line would only say so again.
  std::vector<Finding> sorted;
  for (size_t i = 0; i < rules.size(); ++i) {
    rules[i]->End(script, found[i]);
    if (!rules[i]->WholeScript() && script.one_line) continue;
    for (Finding& finding : found[i].Take()) sorted.push_back(std::move(finding));
  }
  // Every line the run fails is an error of the check: one the rules did not explain is said in the run's
  // words.
  Findings unexplained;
  AddWhatTheRulesLeft(run, sorted, unexplained);
  for (Finding& finding : unexplained.Take()) sorted.push_back(std::move(finding));
  // By line; on one line in the order of the rules, and of each rule's findings.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return {std::move(sorted), script.encoding};
}

bool NeedsAttention(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.level != Finding::Level::kNote; });
}

std::string FindingCount(const std::vector<Finding>& findings) {
  size_t counts[3] = {};
  for (const Finding& f : findings) ++counts[static_cast<int>(f.level)];
  auto counted = [](size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return counted(counts[0], "error") + ", " + counted(counts[1], "warning") + ", " + counted(counts[2], "note");
}

bool ClimbsOut(std::string_view path) {
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}
