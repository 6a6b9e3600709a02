#pragma once
// What a check knows of a script as it reads it, and the rules that look at it (check_rules.cc). The lines
// are handed to the rules one at a time as they are read and kept by none: a rule keeps what it needs of
// them (a count, a line number, the targets written), so that a check of a million lines, or of a line of
// 100 MB, holds about what a run holds.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "../fs/file_system.h"
#include "../fs/name_rules.h"
#include "../fs/prune.h"
#include "../format/script_line.h"
#include "../format/setup_values.h"

/// What the file system holds now for a Copy line's source, and what a run would meet at its targets.
struct CopyFacts {
  enum Problem { kNone, kMissing, kFolder, kUnreadable, kTooLong };
  bool pattern = false;             // the source field holds "*" or "?"
  bool tree = false;                // the source field holds "**" as a whole component
  std::string tree_error;           // why a tree line copies nothing (ParseTreeSource), or empty
  Problem problem = kNone;          // a single file's source, or a path too long (of either kind)
  std::string error_text;           // the system's text, for kUnreadable and kTooLong
  std::string too_long;             // kTooLong: the path, shortened
  std::vector<std::string> matches;  // a pattern's visible files, in the system's order (a tree's: their paths
                                     // below its base, in the walk's order); none that exclude leaves out
  size_t hidden_matches = 0;        // the hidden and system files a pattern passes over
  std::string short_name_match;     // the first visible match whose own name the pattern does not match: the
                                    // system matched its short name (PAGE~1.HTM for page.html)
  size_t excluded = 0;              // the files and folders that the Setup value exclude leaves out
  // The first target that a run refuses before touching anything (name_rules.h): its path, and why.
  std::string refused_source;
  std::string refused_target;
  NameFault target_fault = NameFault::kNone;
  bool same_file = false;           // the target is the source itself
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

  // A Copy line or "[TextEnd]" (resolves is true): the folders as resolved there, the Setup values as meant.
  bool resolves = false;
  bool has_destination = false;
  std::string_view source_folder;
  std::string_view dest_folder;
  // A Copy line: its fields, what the file system holds, and the Setup value exclude then (UTF-8, trimmed).
  CopyLine copy;
  CopyFacts facts;
  std::string_view exclude;
  // A Setup line that sets exclude (as meant): each pattern's index that matches something under the
  // Source folder then, at any depth (nothing is known when the Source cannot be walked whole).
  bool sets_exclude = false;
  std::vector<bool> exclude_found;
  // "[TextBegin]": the name as written (slashes turned) and as written out; "[TextEnd]": the block it ends.
  std::string name_field;
  BlockName block;
  size_t block_begin = 0;
  size_t block_lines = 0;
};

/// What a prune would do now, when the script's last "prune" value turns it on.
struct PruneFacts {
  size_t line = 0;                           // the Setup line that set it; 0 when prune is off
  PruneMode mode = PruneMode::kOff;
  PruneLimit limit;                          // the script's last prune-limit (a bad one fails the run anyway)
  std::vector<std::string> refused;          // "DESTINATION: why", for each Destination refused
  struct KeptWhole {
    std::string text;     // "DESTINATION: why"
    bool limit = false;   // past the limit; else a line that fed it matched nothing
  };
  std::vector<KeptWhole> kept_whole;         // each Destination a prune leaves alone, as the run fails it
  size_t removals = 0;                       // the files and folders it would take away now
  std::vector<std::string> first;            // the first few of them
  /// The exclude patterns (line, index in its list) that match nothing under the Source folder but
  /// something in a Destination the prune cleans: they keep a file of the Destination's own.
  std::vector<std::pair<size_t, size_t>> exclude_found_in_destination;
};

/// What a check knows of the whole script: from the start, its reading and the fallback folder; at the end,
/// what only all its bytes tell.
struct CheckedScript {
  PruneFacts prune;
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
