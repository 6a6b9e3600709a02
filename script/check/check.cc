#include "check.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "check_script.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/script_walker.h"

namespace {

// Notes, from a script's bytes as they are read, where the first Ctrl+Z stands (after how many CRs, so on
// which line) and whether anything but blanks and line ends follows it.
class CtrlZWatch {
 public:
  void Look(std::string_view bytes) {
    size_t i = 0;
    if (!ctrl_z_seen_) {
      for (; i < bytes.size() && bytes[i] != '\x1a'; ++i) crs_before_ctrl_z_ += bytes[i] == '\r';
      if (i == bytes.size()) return;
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
  const size_t close = text.find(']');
  if (text.empty() || text[0] != '[' || close == std::string_view::npos) return LineKind::Other;
  const std::string word = AsciiLower(Trim(text.substr(1, close - 1)));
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

std::string MeantSetupName(std::string_view name) {
  const std::string trimmed(Trim(name));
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

CheckedScript ReadScript(FileSystem& files, const CheckRequest& request) {
  CheckedScript script;
  script.fallback_folder = request.fallback_folder;
  CtrlZWatch watch;
  Section section = Section::kNone;  // the section as the headers were meant
  // A long line is judged in the section as meant, as the findings read it.
  ScriptWalker walker(
      files, request.script, [&watch](std::string_view bytes) { watch.Look(bytes); }, [&section] { return section; });
  // The reading first, as a run finds it, so that every line is read as the run reads it: from the first
  // bytes when they settle it, else from all of them before the lines are read.
  script.encoding = walker.EarlyReading() ? *walker.EarlyReading() : walker.WholeReading();
  NameValueList setup;  // the Setup values as they were meant
  size_t block_begin = 0, block_lines = 0;
  std::string block_name;
  while (!walker.AtEnd()) {
    const WalkedLine walked = walker.Next();
    const std::string_view text = walked.text;
    CheckedLine line;
    line.number = walked.number;
    // The byte-order mark is not part of the first line, as for a run.
    if (line.number == 1 && walker.HasMark()) script.byte_order_mark = true;
    const std::string bytes(text);
    if (!script.first_beyond_ascii && !IsAscii(bytes)) script.first_beyond_ascii = line.number;
    // The line as text, in UTF-8 whatever the reading, so that findings can quote it.
    if (script.encoding == ScriptEncoding::kCodePage) line.text = AnsiToUtf8(bytes);
    else if (IsUtf8(bytes)) line.text = bytes;
    else line.text = ValidUtf8(bytes), line.not_utf8 = true;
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
        // name as the rule for the code page.
        block_name = MakeFileNameUtf8(line.kind == LineKind::TextBeginHeader ? TextBlockName(body) : line.name_field);
        line.block_name = block_name;
        break;
      case LineKind::TextEndHeader: {
        const RunFolders folders = FoldersFromSetup(setup, request.fallback_folder);
        line.dest_folder = folders.dest;
        line.has_destination = !setup.Value("Destination").empty();
        line.resolves = true;
        line.block_begin = block_begin;
        line.block_lines = block_lines;
        line.block_name = block_name;
        block_begin = block_lines = 0;
        section = Section::kNone;
        break;
      }
      case LineKind::Other:
        if (line.unknown_header) break;
        if (section == Section::kText) ++block_lines;
        if (section == Section::kSetup) {
          // Set as meant: the name without blanks, or the known name it is close to, and the value trimmed.
          const SetupLine parsed = ParseSetupLine(body);
          if (!parsed.name.empty()) setup.SetValue(MeantSetupName(parsed.name), Trim(parsed.value));
        }
        if (section == Section::kCopy && !line.not_utf8) LookAtCopyLine(files, setup, request.fallback_folder, line);
        break;
    }
    script.lines.push_back(std::move(line));
  }
  walker.ReadRest([&watch] { return watch.WantsMore(); });
  script.ctrl_z_line = watch.CtrlZLine();
  return script;
}

namespace {

// The first target of a Copy line that a run refuses before touching it, as the run decides it: a name the
// system would refuse or take for something else, else the source itself.
bool Refused(FileSystem& files, const std::string& source, const std::string& target, CopyFacts& facts) {
  facts.target_fault = TargetNameFault(target);
  facts.same_file = facts.target_fault == NameFault::kNone && files.SameFile(source, target);
  if (facts.target_fault == NameFault::kNone && !facts.same_file) return false;
  facts.refused_source = source;
  facts.refused_target = facts.target_fault == NameFault::kTooLong ? ShortenMiddle(target, 240) : target;
  if (facts.target_fault == NameFault::kTooLong) facts.error_text = files.ErrorText(fs_error::kNameTooLong);
  return true;
}

}  // namespace

void LookAtCopyLine(FileSystem& files, const NameValueList& setup, const std::string& fallback, CheckedLine& line) {
  const RunFolders folders = FoldersFromSetup(setup, fallback);
  line.source_folder = folders.source;
  line.dest_folder = folders.dest;
  line.has_destination = !setup.Value("Destination").empty();
  line.resolves = true;
  line.copy = ParseCopyLine(line.text);
  CopyFacts& facts = line.facts;
  const std::string& source = line.copy.source;
  facts.pattern = line.copy.IsPattern();
  if (source.empty()) return;
  // As the run, a path longer than any the system takes is not even built (a pattern's targets are looked
  // at match by match).
  const bool source_too_long = TooLongForAPath(folders.source, source);
  if (source_too_long || (!facts.pattern && TooLongForAPath(folders.dest, line.copy.dest))) {
    facts.problem = CopyFacts::kTooLong;
    facts.too_long = source_too_long ? ShortenMiddle(folders.source, 120) + ShortenMiddle(source, 120)
                                     : ShortenMiddle(folders.dest, 120) + ShortenMiddle(line.copy.dest, 120);
    facts.error_text = files.ErrorText(fs_error::kNameTooLong);
    return;
  }
  // The line's text is UTF-8, as the file system takes it.
  const std::string path = folders.source + source;
  if (!facts.pattern) {
    FileInfo info;
    const uint32_t error = files.Stat(path, info);
    if (error == fs_error::kFileNotFound || error == fs_error::kPathNotFound || error == fs_error::kInvalidName)
      facts.problem = CopyFacts::kMissing;
    else if (error != fs_error::kNone) facts.problem = CopyFacts::kUnreadable, facts.error_text = files.ErrorText(error);
    else if (info.IsFolder()) facts.problem = CopyFacts::kFolder;
    else if (Utf8EndsWithBackslash(path)) facts.problem = CopyFacts::kMissing;
    else Refused(files, path, folders.dest + line.copy.dest, facts);
    return;
  }
  files.Search(path, [&facts](const std::string& name, const FileInfo& info) {
    if (info.attributes & (attribute::kFolder | attribute::kVolumeLabel)) return;
    if (info.attributes & (attribute::kHidden | attribute::kSystem)) ++facts.hidden_matches;
    else facts.matches.push_back(name);
  });
  // Every match keeps its name, in the folder of the target field.
  const std::string from = folders.source + Utf8FolderPart(source);
  const std::string to = Utf8FolderPart(folders.dest + line.copy.dest);
  for (const std::string& name : facts.matches)
    if (Refused(files, from + name, to + name, facts)) break;
}

std::string Finding::Text() const {
  const char* level_text = level == Level::kError ? "error: " : level == Level::kWarning ? "warning: " : "note: ";
  return level_text + what + " - " + fix;
}

CheckResult CheckScript(FileSystem& files, const CheckRequest& request) {
  const CheckedScript script = ReadScript(files, request);
  // A script whose lines all end in LF alone is one line: findings about that line would only say so again.
  const bool one_line = script.lines.size() == 1 && script.lines[0].text.find('\n') != std::string::npos;
  Findings findings;
  for (const CheckRule& rule : CheckRules())
    if (rule.whole_script || !one_line) rule.check(script, findings);
  std::vector<Finding> sorted = findings.Take();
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
