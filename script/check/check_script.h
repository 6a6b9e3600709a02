#pragma once
// What a check knows of a script as it reads it, and the rules that look at it (check_rules*.cc). The
// lines are handed to the rules one at a time as they are read and kept by none: a rule keeps what it needs
// of them (a count, a line number, the targets written), so that a check of a million lines, or of a line
// of 100 MB, holds about what a run holds. Every fact about files comes from a plan run of the same script
// (check_run.h), by line.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "check_run.h"
#include "../fs/file_system.h"
#include "../fs/name_rules.h"
#include "../fs/prune.h"
#include "../format/script_line.h"
#include "../format/setup_values.h"

/// What the text of a Copy line says, before any file is looked at.
struct CopyText {
  bool pattern = false;    // the source field holds "*" or "?"
  bool tree = false;       // the source field holds "**" as a whole component
  std::string tree_error;  // why a tree line copies nothing (ParseTreeSource), or empty
};

/// What the safe-name rule makes of a text block's name (MakeFileNameUtf8).
struct BlockName {
  std::string text;        // the safe name; for a name surely longer than any path, as a message shows it
  bool too_long = false;   // the name is surely longer than any path: no file is written under it
  bool unchanged = false;  // the rule leaves the name as it is written
  bool names_no_file = false;  // empty, or ending in a backslash
  bool device = false;     // its file part names a device
  bool climbs_out = false;  // it has a ".." component
};

/// One line as a run reads it, and as its author probably meant it. Valid while the rules look at it.
struct CheckedLine {
  size_t number = 0;
  std::string_view text;  // the line in UTF-8, without the byte-order mark (of a very long line that does
                          // nothing, its first bytes)
  bool not_utf8 = false;  // in a script read as UTF-8, the line's bytes are not UTF-8 (text shows U+FFFD)
  LineKind kind = LineKind::Other;   // as the run classifies it
  LineKind meant = LineKind::Other;  // the header it looks meant as
  bool unknown_header = false;       // a bracketed word such as "[Files]"
  Section section = Section::kNone;  // the section it stands in, the headers taken as meant

  /// A Setup line, Copy line, text line or ignored line: no header, meant or unknown (and, in a script read
  /// as UTF-8, bytes that are UTF-8: a line of other bytes is said once, by the rule on encodings).
  bool IsContent() const { return meant == LineKind::Other && !unknown_header && !not_utf8; }

  // What the plan run did on this line (a text block's files and failures are its "[TextBegin]" line's), or
  // null when it did nothing here.
  const RunLineFacts* run = nullptr;
  // A Copy line or "[TextEnd]" (resolves is true): the folders as resolved there, the Setup values as meant.
  bool resolves = false;
  bool has_destination = false;
  std::string_view source_folder;
  std::string_view dest_folder;
  // A Copy line: its fields, what its text says, and the Setup value exclude then (UTF-8, trimmed).
  CopyLine copy;
  CopyText facts;
  std::string_view exclude;
  bool sets_exclude = false;  // a Setup line that sets exclude (as meant)
  // "[TextBegin]": the name as written (slashes turned) and as written out; "[TextEnd]": the block it ends.
  std::string name_field;
  BlockName block;
  size_t block_begin = 0;
  size_t block_lines = 0;
};

/// The Setup value prune as the script's last line that sets it turns it on.
struct PruneFacts {
  size_t line = 0;  // the Setup line that set it; 0 when prune is off
  PruneMode mode = PruneMode::kOff;
};

/// What a check knows of the whole script: from the start, its reading and the fallback folder; at the end,
/// what only all its bytes tell.
struct CheckedScript {
  PruneFacts prune;
  const RunFacts* run = nullptr;  // the plan run of the script
  ScriptEncoding encoding = ScriptEncoding::kCodePage;  // the reading a run gives the script
  std::string fallback_folder;
  size_t lines = 0;                // how many lines it has
  bool byte_order_mark = false;    // the script begins with EF BB BF
  size_t first_beyond_ascii = 0;   // the first line holding a byte outside ASCII, or 0
  size_t ctrl_z_line = 0;          // the line of a Ctrl+Z that text follows, or 0
  /// The lines end in LF alone: the whole script is one line holding an LF.
  bool one_line = false;
};

/// The known Setup name that name means: equal ignoring case and blanks, or at most two letters apart;
/// otherwise name without the blanks at its ends.
std::string_view MeantSetupName(std::string_view name);
/// The number of letters to insert, remove or change to turn a into b.
size_t EditDistance(std::string_view a, std::string_view b);

/// Where rules put what they find.
class Findings {
 public:
  void Error(size_t line, std::string what, std::string fix) { Add(line, Finding::Level::kError, what, fix); }
  void Warning(size_t line, std::string what, std::string fix) { Add(line, Finding::Level::kWarning, what, fix); }
  void Note(size_t line, std::string what, std::string fix) { Add(line, Finding::Level::kNote, what, fix); }
  std::vector<Finding> Take() { return std::move(found_); }

 private:
  void Add(size_t line, Finding::Level level, std::string& what, std::string& fix) {
    found_.push_back({line, level, std::move(what), std::move(fix)});
  }
  std::vector<Finding> found_;
};

/// One kind of trap: it looks at each line in turn, then at the whole script. A rule about the whole script
/// (its line ends, its encoding) also counts when LF line ends have made the script one line; the findings
/// of the others then do not.
class CheckRule {
 public:
  CheckRule(const char* trap, bool whole_script) : trap_(trap), whole_script_(whole_script) {}
  virtual ~CheckRule() = default;
  /// Looks at the next line.
  virtual void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) = 0;
  /// After the last line.
  virtual void End(const CheckedScript& /*script*/, Findings& /*findings*/) {}
  const char* Trap() const { return trap_; }
  bool WholeScript() const { return whole_script_; }

 private:
  const char* trap_;
  bool whole_script_;
};

/// A new set of every rule, in the order their findings on one line are listed.
std::vector<std::unique_ptr<CheckRule>> MakeCheckRules();

/// True when a path (backslashes) has a ".." component, by which a relative path climbs out of its folder.
bool ClimbsOut(std::string_view path);
