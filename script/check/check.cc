#include "check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "check_script.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/long_safe_name.h"
#include "../format/script_walker.h"
#include "../format/tree_line.h"
#include "../fs/name_match.h"
#include "../fs/file_operation.h"
#include "../fs/prune.h"
#include "../fs/tree_walk.h"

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


// Gathers what a tree line copies and passes over, as a run meets it.
class TreeFacts : public TreeLineSink {
 public:
  explicit TreeFacts(CopyFacts& facts) : facts_(facts) {}
  void Matched(const std::string& relative, const FileInfo&) override { facts_.matches.push_back(relative); }
  void PassedOver(const std::string&) override { ++facts_.hidden_matches; }
  void LeftOut(const std::string&, bool) override { ++facts_.excluded; }

 private:
  CopyFacts& facts_;
};

// Notes which patterns of an exclude list match an entry under source, at any depth, as a run's lines and a
// prune may meet it; the walk stops once each has matched, or after kMostEntries entries, when nothing is
// known.
class ExcludeSearch : public TreeVisitor {
 public:
  static constexpr size_t kMostEntries = 100000;
  explicit ExcludeSearch(const ExcludeList& list) : found(list.Patterns().size(), false) {
    for (const ExcludeList::Pattern& pattern : list.Patterns()) singles_.emplace_back(pattern.text);
  }
  void File(const std::string& relative, const FileInfo& info) override { Look(relative, info, false); }
  bool Enter(const std::string& relative, const FileInfo& info) override {
    Look(relative.substr(0, relative.size() - 1), info, true);
    return !Done() && !(info.attributes & (attribute::kHidden | attribute::kSystem | attribute::kReparsePoint));
  }
  bool Done() const { return left == 0 || seen > kMostEntries; }
  bool Whole() const { return seen <= kMostEntries; }

 private:
  void Look(const std::string& relative, const FileInfo& info, bool folder) {
    if (Done() || (info.attributes & (attribute::kHidden | attribute::kSystem))) return;
    ++seen;
    for (size_t i = 0; i < found.size(); ++i) {
      if (found[i]) continue;
      if (singles_[i].MatchAtAnyDepth(relative, folder) != ExcludeList::kNone) found[i] = true, --left;
    }
  }
  std::vector<ExcludeList> singles_;  // each pattern alone, so that each is known to match or not

 public:
  std::vector<bool> found;
  size_t left = found.size();
  size_t seen = 0;
};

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

// For a Setup line that sets exclude to value: which of its patterns match something under source now.
void LookForExcluded(FileSystem& files, const std::string& source, std::string_view value, CheckedLine& line) {
  line.sets_exclude = true;
  const ExcludeList list(value);
  ExcludeSearch search(list);
  if (!list.Empty()) WalkTree(files, source, search);
  if (search.Whole()) line.exclude_found = search.found;
}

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

// A target folder + name longer than any path the system takes, refused as the run refuses it, without
// joining the two.
bool RefusedTooLong(FileSystem& files, const std::string& source, std::string_view folder, std::string_view name,
                    CopyFacts& facts) {
  if (!SurelyTooLong(folder) && !TooLongForAPath(folder, name)) return false;
  facts.target_fault = NameFault::kTooLong;
  facts.refused_source = source;
  facts.refused_target = ShownName(folder) + ShownName(name);
  facts.error_text = files.ErrorText(fs_error::kNameTooLong);
  return true;
}

// Looks at what a Copy line names in the file system, with the Setup value exclude of the line.
void LookAtCopyLine(FileSystem& files, CheckedLine& line) {
  line.copy = ParseCopyLine(line.text);
  CopyFacts& facts = line.facts;
  const std::string& source = line.copy.source;
  facts.pattern = line.copy.IsPattern();
  facts.tree = line.copy.IsTree();
  if (source.empty()) return;
  // As the run, a path longer than any the system takes is not even built (a pattern's targets are looked
  // at match by match).
  const std::string& dest = line.copy.Dest();
  const bool source_too_long = SurelyTooLong(source) || TooLongForAPath(line.source_folder, source);
  if (source_too_long || (!facts.pattern && (SurelyTooLong(dest) || TooLongForAPath(line.dest_folder, dest)))) {
    facts.problem = CopyFacts::kTooLong;
    facts.too_long = source_too_long ? ShownName(line.source_folder) + ShownName(source)
                                     : ShownName(line.dest_folder) + ShownName(dest);
    facts.error_text = files.ErrorText(fs_error::kNameTooLong);
    return;
  }
  const ExcludeList exclude(line.exclude);
  if (facts.tree) {
    const TreeSource tree = ParseTreeSource(source);
    facts.tree_error = tree.error;
    if (!tree.error.empty()) return;
    // A target folder longer than any path is not made, and nothing is copied into it.
    const std::string target_folder = TreeTargetFolder(line.copy);
    if (SurelyTooLong(line.dest_folder) || TooLongForAPath(line.dest_folder, target_folder)) {
      facts.problem = CopyFacts::kTooLong;
      facts.too_long = ShownName(line.dest_folder) + ShownName(target_folder);
      facts.error_text = files.ErrorText(fs_error::kNameTooLong);
      return;
    }
    TreeFacts gather(facts);
    const std::string target = std::string(line.dest_folder) + target_folder;
    const std::string base = std::string(line.source_folder) + tree.base;
    WalkTreeLine(files, base, tree, exclude, files.FullPath(target), gather);
    // Each file goes to its own path below the target folder.
    for (const std::string& relative : facts.matches)
      if (RefusedTooLong(files, base + relative, target, relative, facts) ||
          Refused(files, base + relative, target + relative, facts))
        break;
    return;
  }
  // The line's text is UTF-8, as the file system takes it.
  const std::string path = std::string(line.source_folder) + source;
  if (!facts.pattern) {
    FileInfo info;
    const uint32_t error = files.Stat(path, info);
    if (error == fs_error::kFileNotFound || error == fs_error::kPathNotFound || error == fs_error::kInvalidName)
      facts.problem = CopyFacts::kMissing;
    else if (error != fs_error::kNone) facts.problem = CopyFacts::kUnreadable, facts.error_text = files.ErrorText(error);
    else if (info.IsFolder()) facts.problem = CopyFacts::kFolder;
    else if (Utf8EndsWithBackslash(path)) facts.problem = CopyFacts::kMissing;
    else Refused(files, path, std::string(line.dest_folder) + dest, facts);
    return;
  }
  const std::string name_pattern = path.substr(Utf8FolderPart(path).size());
  files.Search(path, [&facts, &exclude, &name_pattern](const std::string& name, const FileInfo& info) {
    if (info.attributes & (attribute::kFolder | attribute::kVolumeLabel)) return;
    if (info.attributes & (attribute::kHidden | attribute::kSystem)) {
      ++facts.hidden_matches;
    } else if (exclude.Match(name, false) != ExcludeList::kNone) {
      ++facts.excluded;
    } else {
      if (facts.short_name_match.empty() && !NameMatches(name, name_pattern)) facts.short_name_match = name;
      facts.matches.push_back(name);
    }
  });
  // Every match keeps its name, in the folder of the target field (the destination folder, however long, is
  // joined to a name only when the path can be made).
  const std::string from = std::string(line.source_folder) + Utf8FolderPart(source);
  const std::string to = Utf8FolderPart(dest);
  for (const std::string& name : facts.matches)
    if (RefusedTooLong(files, from + name, line.dest_folder, to + name, facts) ||
        Refused(files, from + name, std::string(line.dest_folder) + to + name, facts))
      break;
}

// Reads the script as a run does and hands each line, as read and as meant, to look; fills in what the
// whole script tells.
void ReadScript(FileSystem& files, const CheckRequest& request, CheckedScript& script,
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
  std::string prune_value, prune_limit_value;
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
            if (SameTextIgnoreCase(meant, parsed.name) && meant == "prune-limit") prune_limit_value = parsed.value;
            if (meant == "exclude")
              LookForExcluded(files, FoldersFromSetup(setup, request.fallback_folder).source, Trim(parsed.value),
                              line);
          }
        }
        if (section == Section::kCopy && !line.not_utf8) {
          folders.ResolveInto(setup, line);
          line.exclude = setup.ValueView("exclude");
          LookAtCopyLine(files, line);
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
    script.prune.limit = PruneLimitOf(prune_limit_value).value_or(PruneLimit());
  }
}

// What the lines of a script that prunes make, as the run would key it, and the folders and exclude lists
// they use: gathered from a second reading, so that a check of a script that does not prune holds none of it.
class PruneGather {
 public:
  explicit PruneGather(FileSystem& files) : files_(files) {}
  void Look(const CheckedLine& line) {
    if (line.sets_exclude && std::find(line.exclude_found.begin(), line.exclude_found.end(), false) !=
                                 line.exclude_found.end())
      unfound_.push_back({line.number, std::string(Trim(ParseSetupLine(line.text).value)), line.exclude_found});
    if (line.sets_exclude) {
      // A prune keeps what any exclude value names, wherever the script sets it, as a run reads it.
      const SetupLine parsed = ParseSetupLine(line.text);
      if (SameTextIgnoreCase(parsed.name, "exclude") && !parsed.value.empty()) Note(exclude_values, std::string(parsed.value));
    }
    if (!line.resolves) return;
    Note(destinations, std::string(line.dest_folder));
    if (line.meant == LineKind::TextEndHeader) {
      if (line.block_lines && !line.block.text.empty() && !line.block.too_long)
        Keep(std::string(line.dest_folder) + line.block.text);
      return;
    }
    Note(sources, std::string(line.source_folder));
    const CopyFacts& facts = line.facts;
    if (line.copy.source.empty()) return;
    if (facts.pattern && facts.tree_error.empty() && facts.problem == CopyFacts::kNone && facts.matches.empty()) {
      // A pattern or tree line that matched nothing keeps the prune from the Destination it fed, as in a run.
      const std::string dest(line.dest_folder);
      if (std::find_if(unmatched_.begin(), unmatched_.end(), [&](const Unmatched& u) { return u.dest == dest; }) ==
          unmatched_.end())
        unmatched_.push_back({dest, UnmatchedLineReason(files_, line.number, std::string(line.source_folder),
                                                        std::string(line.source_folder) + line.copy.source)});
    }
    if (!facts.pattern) {
      if (facts.problem == CopyFacts::kNone) Keep(std::string(line.dest_folder) + line.copy.Dest());
      return;
    }
    const std::string to = facts.tree ? std::string(line.dest_folder) + TreeTargetFolder(line.copy)
                                      : Utf8FolderPart(std::string(line.dest_folder) + line.copy.Dest());
    for (const std::string& match : facts.matches) Keep(to + match);
  }

  // Fills in what the prune would do now.
  void Weigh(const CheckRequest& request, PruneFacts& prune) {
    for (const std::string& dest : destinations) {
      const std::string why = PruneRefusal(files_, dest, sources, request.script);
      if (!why.empty()) prune.refused.push_back(dest + ": " + why);
    }
    if (!prune.refused.empty()) return;
    // An exclude pattern may be there to keep something of the Destination's own from the prune: one that
    // matches there matches something.
    for (const Unfound& setting : unfound_) {
      const ExcludeList list(setting.value);
      for (const std::string& dest : destinations) {
        ExcludeSearch search(list);
        WalkTree(files_, AsFolderPath(files_.FullPath(dest)), search);
        for (size_t i = 0; i < search.found.size() && i < setting.found.size(); ++i)
          if (search.found[i] && !setting.found[i]) prune.exclude_found_in_destination.push_back({setting.line, i});
      }
    }
    std::vector<ExcludeList> excludes;
    for (const std::string& value : exclude_values) excludes.emplace_back(value);
    std::unordered_set<std::string> seen;  // the targets the run makes that are there now
    const std::function<bool(const std::string&)> kept = [&](const std::string& path) {
      std::string key = FoldedPath(path);
      if (made_.count(key) == 0) return false;
      seen.insert(std::move(key));
      return true;
    };
    // Each Destination once; one inside another is pruned with it, as a run does.
    std::vector<std::string> keys;
    for (const std::string& dest : destinations) keys.push_back(PathKey(files_.FullPath(dest)));
    for (size_t i = 0; i < destinations.size(); ++i) {
      bool inside = false;
      for (size_t j = 0; j < keys.size() && !inside; ++j)
        inside = j != i && ((keys[j] == keys[i] && j < i) ||
                            (keys[i].size() > keys[j].size() && keys[i].compare(0, keys[j].size(), keys[j]) == 0 &&
                             keys[i][keys[j].size()] == '\\'));
      if (inside) continue;
      const std::string dest = AsFolderPath(files_.FullPath(destinations[i]));
      std::string why;
      for (const Unmatched& unmatched : unmatched_) {
        const std::string key = PathKey(files_.FullPath(unmatched.dest));
        if (why.empty() && (key == keys[i] || (key.size() > keys[i].size() && key.compare(0, keys[i].size(), keys[i]) == 0 &&
                                              key[keys[i].size()] == '\\')))
          why = unmatched.reason;
      }
      if (!why.empty()) {
        prune.kept_whole.push_back({dest + ": " + why, false});
        continue;
      }
      seen.clear();
      const PruneList list = ListPrune(files_, dest, kept, excludes, prune.mode);
      // The files it holds after the run: those there now, and those the run makes that are not there yet.
      const std::string prefix = FoldedPath(dest);
      size_t held = list.files_held;
      for (const std::string& made : made_)
        if (made.size() > prefix.size() && made.compare(0, prefix.size(), prefix) == 0 && !seen.count(made)) ++held;
      why = PruneLimitPassed(prune.limit, list.files_taken, held);
      if (!why.empty()) {
        prune.kept_whole.push_back({dest + ": " + why, true});
        continue;
      }
      prune.removals += list.entries.size();
      for (const PruneEntry& entry : list.entries)
        if (prune.first.size() < 5) prune.first.push_back(entry.path);
    }
  }

 private:
  static void Note(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  }
  void Keep(const std::string& target) { made_.insert(FoldedPath(files_.FullPath(target))); }

  struct Unfound {
    size_t line;
    std::string value;
    std::vector<bool> found;
  };
  struct Unmatched {
    std::string dest;    // as the line resolved it
    std::string reason;  // UnmatchedLineReason
  };
  std::vector<Unmatched> unmatched_;  // the first line that matched nothing, by Destination
  FileSystem& files_;
  std::unordered_set<std::string> made_;
  std::vector<std::string> sources, destinations, exclude_values;
  std::vector<Unfound> unfound_;
};

}  // namespace

std::string Finding::Text() const {
  const char* level_text = level == Level::kError ? "error: " : level == Level::kWarning ? "warning: " : "note: ";
  return level_text + what + " - " + fix;
}

CheckResult CheckScript(FileSystem& files, const CheckRequest& request) {
  CheckedScript script;
  script.fallback_folder = request.fallback_folder;
  std::vector<std::unique_ptr<CheckRule>> rules = MakeCheckRules();
  std::vector<Findings> found(rules.size());
  ReadScript(files, request, script, [&](const CheckedLine& line) {
    for (size_t i = 0; i < rules.size(); ++i) rules[i]->Look(script, line, found[i]);
  });
  if (script.prune.line) {
    // What the prune would take away needs every target of the run: the script is read once more for them.
    PruneGather gather(files);
    CheckedScript again;
    ReadScript(files, request, again, [&gather](const CheckedLine& line) { gather.Look(line); });
    gather.Weigh(request, script.prune);
  }
  // A script whose lines all end in LF alone is one line: findings about that line would only say so again.
  std::vector<Finding> sorted;
  for (size_t i = 0; i < rules.size(); ++i) {
    rules[i]->End(script, found[i]);
    if (!rules[i]->WholeScript() && script.one_line) continue;
    for (Finding& finding : found[i].Take()) sorted.push_back(std::move(finding));
  }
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
