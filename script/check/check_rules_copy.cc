// The rules about Copy lines: their fields and targets as written, and, from the plan run, what their
// sources and targets meet, the files they make, trees and what exclude leaves out.
#include <map>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../format/long_safe_name.h"
#include "../format/script_line.h"
#include "../fs/name_match.h"
#include "../fs/file_operation.h"
#include "../fs/name_rules.h"
#include "check_rules.h"

namespace {

// The run's first failure on a line, or null.
const Problem* FirstFailure(const CheckedLine& line) {
  if (line.run)
    for (const Problem* problem : line.run->problems)
      if (problem->IsError()) return problem;
  return nullptr;
}

// The run's warning on a line whose words begin with what, or null.
const Problem* Warned(const CheckedLine& line, std::string_view what) {
  if (line.run)
    for (const Problem* problem : line.run->problems)
      if (!problem->IsError() && problem->what.compare(0, what.size(), what) == 0) return problem;
  return nullptr;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The folder a single file's source was looked for in, as the run resolved it: its path without the line's
// source field.
std::string SourceFolderOf(const CheckedLine& line, const Problem& failure) {
  const std::string& field = line.copy.source;
  const std::string& path = failure.source;
  if (path.size() >= field.size() && path.compare(path.size() - field.size(), field.size(), field) == 0)
    return path.substr(0, path.size() - field.size());
  return std::string(line.source_folder);
}

// Joins texts with one blank between them, slashes turned, as a finding shows the result: whole, or, for
// one longer than any path, its start and end only, so that a line of many fields is never copied whole.
class ShownJoin {
 public:
  void Add(std::string_view text) {
    if (!empty()) Append(" ");
    Append(text);
  }
  bool empty() const { return size_ == 0; }
  std::string Text() const {
    if (size_ <= kWhole) return ShownName(head_);
    return ShortenUtf8(head_ + tail_, kShownNameMax);
  }

 private:
  // Kept whole up to three bytes a character's worth of the longest path; past that, the first and the last
  // kEnd bytes.
  static constexpr size_t kWhole = 3 * kLongestPath;
  static constexpr size_t kEnd = 3 * kShownNameMax;
  static std::string Turned(std::string_view text) { return ReplaceChar('/', '\\', std::string(text)); }
  void Append(std::string_view text) {
    size_ += text.size();
    if (size_ <= kWhole) {
      head_ += Turned(text);
      return;
    }
    if (head_.size() < kEnd) {
      head_ += Turned(text.substr(0, kEnd - head_.size()));
    } else if (head_.size() > kEnd) {
      tail_ = head_.substr(head_.size() - kEnd);
      head_.resize(kEnd);
    }
    tail_ += Turned(text.substr(text.size() > kEnd ? text.size() - kEnd : 0));
    if (tail_.size() > kEnd) tail_.erase(0, tail_.size() - kEnd);
  }
  std::string head_, tail_;
  size_t size_ = 0;
};

void CopyFields(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line)) return;
  if (line.copy.source.empty()) {
    findings.Error(line.number, "the line begins with a blank, so it names no source file and copies nothing",
                   "remove the blanks at the start of the line");
    return;
  }
  // The fields cut at every blank: the first two count, the rest is ignored.
  const std::string_view text = line.text;
  std::string_view second;
  ShownJoin later;
  size_t index = 0;
  for (size_t start = 0;; ++index) {
    const size_t blank = FindEitherByte(text.substr(start), ' ', ' ');
    const std::string_view field = text.substr(start, blank);
    if (index == 1) second = Trim(field);
    if (index >= 2 && !Trim(field).empty()) later.Add(Trim(field));
    if (blank == std::string_view::npos) break;
    start += blank + 1;
  }
  const std::string source = Shown(line.copy.source);
  if (second.empty() && !later.empty())
    findings.Warning(line.number,
                     "two blanks follow " + source + ", so the target field is empty: the file is copied "
                         "to " + source + ", and " + "\"" + later.Text() + "\" is ignored",
                     "separate the source and the target with one blank");
  else if (!later.empty())
    findings.Warning(line.number,
                     "the line has more than two fields: \"" + later.Text() + "\" after the target " +
                         Shown(line.copy.dest_field) + " is ignored",
                     "a Copy line is SOURCE or SOURCE TARGET with one blank between; put comments on lines of "
                     "their own, and match a name with blanks by a pattern such as my?file.htm");
}

// How to write a pattern that matched match only through its short name: with "*" after it for both (when
// it ends in an extension), or with the match's own extension for those alone.
std::string ShortNameFix(std::string_view pattern, std::string_view match) {
  const size_t dot = pattern.rfind('.'), match_dot = match.rfind('.');
  if (dot == std::string_view::npos || match_dot == std::string_view::npos)
    return "name the files more closely, or move " + std::string(match) + " out of the folder";
  return "write " + std::string(pattern) + "* to copy both on purpose, or " + std::string(pattern.substr(0, dot)) +
         std::string(match.substr(match_dot)) + " to copy only those";
}

void CopySources(const CheckedScript& script, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line) || line.copy.source.empty()) return;
  const std::string& source = line.copy.source;
  const CopyText& facts = line.facts;
  if (facts.pattern) {
    if (!facts.tree_error.empty()) {
      findings.Error(line.number, "the tree " + Shown(source) + " copies nothing: " + facts.tree_error,
                     "write one \"**\" after the folders the tree starts from, such as assets/**/*.jpg");
    } else if (const Problem* none = Warned(line, "no file matches ")) {
      findings.Warning(line.number,
                       none->what + " now" +
                           (StartsWith(none->reason, "the files that match are left out")
                                ? " (the files that match are left out by exclude)"
                            : StartsWith(none->reason, "only hidden or system files")
                                ? " (only hidden or system files, which a pattern passes over)"
                                : ""),
                       "correct the pattern or the Source folder, or remove the line");
    } else if (!facts.tree && line.run) {
      // A tree matches long names only; a pattern of one folder matches what the system matches, short
      // names too.
      const std::string_view pattern = FileNamePart(source);
      for (const RunLineFacts::Made& made : line.run->made) {
        const std::string_view name = FileNamePart(made.source);
        if (NameMatches(name, pattern)) continue;
        findings.Warning(line.number,
                         Shown(source) + " also matches " + std::string(name) +
                             ", through its short name (the system matches a pattern against both names)",
                         ShortNameFix(pattern, name));
        break;
      }
    }
    return;
  }
  const Problem* failure = FirstFailure(line);
  if (!failure) return;
  if (failure->reason == "not found" || failure->reason == script.run->BadNameText())
    findings.Error(line.number, Shown(source) + " does not exist in " + Shown(SourceFolderOf(line, *failure)),
                   FindEitherByte(source, '=', '=') != std::string::npos
                       ? "this looks like a Setup line: put it under [Setup]"
                       : "correct the name or the Source folder, or add the file");
  else if (StartsWith(failure->reason, "is a folder"))
    findings.Error(line.number, Shown(source) + " is a folder in " + Shown(SourceFolderOf(line, *failure)) +
                                    ", and a Copy line copies files",
                   "copy the folder's files with a pattern: " + Shown(source) + "\\*");
}

// A path too long, or a target that a run refuses before it touches anything (name_rules.h), as the run
// fails the line and with its reason.
void RefusedTarget(const CheckedScript& script, const CheckedLine& line, Findings& findings) {
  const Problem* failure = FirstFailure(line);
  if (!failure) return;
  const std::string& reason = failure->reason;
  if (reason == script.run->TooLongText()) {
    if (line.facts.pattern && !failure->target.empty()) {
      findings.Error(line.number, "the target " + failure->target + " is longer than the system's 32,767 characters: " + reason,
                     "shorten the Destination folder or the target's name");
      return;
    }
    // The path as the line names it: a single file's source or target, a pattern's search, or the folder
    // the run could not make.
    const std::string& source = line.copy.source;
    const std::string& dest = line.copy.Dest();
    const bool source_too_long = SurelyTooLong(source) || TooLongForAPath(line.source_folder, source);
    const std::string path = !line.facts.pattern ? (source_too_long ? ShownPath(line.source_folder, source)
                                                                     : ShownPath(line.dest_folder, dest))
                             : StartsWith(failure->what, "cannot search ") ? ShownPath(line.source_folder, source)
                                                                            : failure->name;
    findings.Error(line.number, "the path " + path + " is longer than the system's 32,767 characters: " + reason,
                   "shorten the Source or Destination folder, or the names on the line");
    return;
  }
  if (reason == kSameFileReason) {
    findings.Error(line.number, "copying " + failure->source + " onto " + failure->target + " fails: " + reason,
                   "give the target another name, or copy into another folder");
    return;
  }
  if (StartsWith(reason, "it and ")) {  // LandOnOneTargetReason
    findings.Error(line.number, failure->Text(), "rename one of the two files in the Source folder");
    return;
  }
  for (NameFault fault : {NameFault::kDevice, NameFault::kBadCharacter, NameFault::kColon, NameFault::kFolderEnd}) {
    if (reason != NameFaultReason(fault)) continue;
    // A single file's target as the line names it; a pattern's as a match makes it.
    const std::string target = line.facts.pattern ? failure->target : Shown(line.copy.Dest());
    findings.Error(line.number, "the target " + target + " " + reason, "give the target another name");
    return;
  }
}

void CopyTargets(const CheckedScript& script, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line) || line.copy.source.empty()) return;
  const std::string& dest = line.copy.Dest();
  const std::string_view last = FileNamePart(dest);
  if (line.facts.pattern && dest != line.copy.source && !last.empty() &&
      FindEitherByte(last, '*', '?') == std::string_view::npos) {
    // The folder the files go to: the destination folder and the target's folder part.
    const std::string_view target_folder = std::string_view(dest).substr(0, dest.size() - last.size());
    findings.Warning(line.number,
                     "of a pattern's target only its folder counts: " + Shown(last) +
                         " is ignored, and the files go to " + ShownPath(line.dest_folder, target_folder),
                     "write " + Shown(dest) + "\\ to copy them into the folder " + Shown(last));
  }
  if (ClimbsOut(dest))
    findings.Warning(line.number, "the target " + Shown(dest) + " reaches outside the destination folder with \"..\"",
                     "name a target inside the destination, or change Destination");
  RefusedTarget(script, line, findings);
}

// Two lines that write one target from different sources, as the run writes them.
class SameTarget : public CheckRule {
 public:
  SameTarget() : CheckRule("two lines, one target", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    if (!line.run || !(IsCopyLine(line) || line.meant == LineKind::TextBeginHeader)) return;
    for (const RunLineFacts::Made& made : line.run->made) {
      const std::string source =
          made.source.empty() ? "text block of line " + std::to_string(line.number) : made.source;
      if (Write(line.number, source, made.target, findings)) break;  // one finding a line
    }
  }

 private:
  struct Writer {
    size_t line;
    std::string source;
  };
  // Notes that line writes target from source; true when another line wrote it before.
  bool Write(size_t line, const std::string& source, const std::string& target, Findings& findings) {
    auto [at, added] = written_.try_emplace(LowerCaseUtf8(target), Writer{line, source});
    if (added || at->second.line == line || LowerCaseUtf8(at->second.source) == LowerCaseUtf8(source)) return false;
    findings.Warning(line,
                     target + " is written again: line " + std::to_string(at->second.line) +
                         " writes it too, and the later file replaces the earlier",
                     "remove one of the lines, or give one of them another target");
    at->second = Writer{line, source};
    return true;
  }
  std::map<std::string, Writer> written_;  // the target, lower-cased, and the last line that writes it
};

// --- Trees and exclude ------------------------------------------------------------------------------------

// What "**" does, said once, on the script's first tree line: how a script written when it matched as "*"
// did gets its old meaning back.
class Trees : public CheckRule {
 public:
  Trees() : CheckRule("trees", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings&) override {
    if (!IsCopyLine(line) || !line.facts.tree || !line.facts.tree_error.empty()) return;
    if (++count_ > 1) return;
    first_ = line.number;
    base_ = ParseTreeSource(line.copy.source).base;
    from_ = ShownPath(line.source_folder, base_);
    to_ = ShownPath(line.dest_folder, TreeTargetFolder(line.copy));
  }
  void End(const CheckedScript&, Findings& findings) override {
    if (!count_) return;
    const std::string others = count_ == 2 ? "the other tree line" : std::to_string(count_ - 1) + " other tree lines";
    findings.Note(first_,
                  "\"**\" enters every visible folder below " + from_ + ", and each file goes to its own folder below " +
                      to_ + (count_ > 1 ? "; so it does on the " + others + " of the script" : std::string()),
                  "a script written when \"**\" matched as \"*\" does copied only the files of " +
                      (base_.empty() ? std::string("the Source folder") : Shown(base_)) + " itself: write " +
                      Shown(base_) + "* for that");
  }

 private:
  size_t count_ = 0, first_ = 0;
  std::string base_, from_, to_;
};

// An exclude pattern that left nothing out of any line of the run is said at the end; not in a script that
// prunes, where the pattern also keeps what it names in the Destination.
class Excludes : public CheckRule {
 public:
  Excludes() : CheckRule("exclude", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    if (line.sets_exclude) {
      const SetupLine parsed = ParseSetupLine(line.text);
      const ExcludeList list(Trim(parsed.value));
      if (list.EmptyBetween())
        findings.Warning(line.number, "the value holds an empty pattern between two \";\", which leaves out nothing",
                         "remove the extra \";\"");
      // A run fails the line of a full path (a line whose name is exclude as written).
      const std::string full_path = list.FullPathPattern();
      if (!full_path.empty() && SameTextIgnoreCase(parsed.name, "exclude"))
        findings.Error(line.number, "the exclude pattern " + Shown(full_path) + " is a full path, so the run fails this line",
                       kFullPathPatternFix);
      current_ = settings_.size();
      Setting& setting = settings_.emplace_back();
      setting.line = line.number;
      for (const ExcludeList::Pattern& pattern : list.Patterns()) {
        setting.patterns.emplace_back(pattern.text);
        setting.texts.push_back(pattern.text);
        setting.found.push_back(pattern.text == full_path);
      }
      return;
    }
    if (!IsCopyLine(line) || line.copy.source.empty()) return;
    if (line.run && current_ < settings_.size()) Found(line, settings_[current_]);
    if (line.facts.pattern || line.exclude.empty() || FirstFailure(line)) return;
    if (ExcludeList(line.exclude).Match(line.copy.source, false) != ExcludeList::kNone)
      findings.Warning(line.number,
                       Shown(line.copy.source) + " is copied, though exclude names it: exclude leaves files out of "
                                                 "pattern and tree lines only",
                       "remove the line if the file is to stay out");
  }
  void End(const CheckedScript& script, Findings& findings) override {
    if (script.prune.line) return;
    for (const Setting& setting : settings_)
      for (size_t i = 0; i < setting.texts.size(); ++i)
        if (!setting.found[i])
          findings.Warning(setting.line,
                           "the exclude pattern " + Quoted(setting.texts[i]) +
                               " leaves nothing out: no line of the run meets a file or folder it names now",
                           "correct the pattern (a final / matches folders only; a / inside matches a path from the "
                           "line's folder), or remove it");
  }

 private:
  struct Setting {
    size_t line = 0;
    std::vector<ExcludeList> patterns;  // each pattern alone, so that each is known to leave out something or not
    std::vector<std::string> texts;
    std::vector<bool> found;
  };
  // Notes the patterns that match what the run left out on line, below the line's Source folder.
  static void Found(const CheckedLine& line, Setting& setting) {
    for (const std::string& path : line.run->left_out) {
      std::string_view relative = path;
      const bool folder = !relative.empty() && relative.back() == '\\';
      if (folder) relative.remove_suffix(1);
      relative = relative.substr(0, line.source_folder.size()) == line.source_folder
                     ? relative.substr(line.source_folder.size())
                     : FileNamePart(relative);
      for (size_t i = 0; i < setting.patterns.size(); ++i)
        if (!setting.found[i]) setting.found[i] = setting.patterns[i].MatchAtAnyDepth(relative, folder) != ExcludeList::kNone;
    }
  }
  std::vector<Setting> settings_;
  size_t current_ = static_cast<size_t>(-1);  // the setting in force
};

}  // namespace

void AddCopyRules(CheckRules& rules) {
  rules.push_back(std::make_unique<LineRule>("Copy fields", CopyFields));
  rules.push_back(std::make_unique<LineRule>("Copy sources", CopySources));
  rules.push_back(std::make_unique<LineRule>("Copy targets", CopyTargets));
  rules.push_back(std::make_unique<SameTarget>());
  rules.push_back(std::make_unique<Trees>());
  rules.push_back(std::make_unique<Excludes>());
}
