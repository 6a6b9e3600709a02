#pragma once
// What a check knows of a script after one reading, and the rules that look at it (check_rules.cc).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "../fs/file_system.h"
#include "../fs/name_rules.h"
#include "../format/script_line.h"
#include "../format/setup_values.h"

/// The Setup names a run reads.
inline constexpr const char* kSetupNames[] = {"Source", "Destination", "explorer", "update"};

/// What the file system holds now for a Copy line's source, and what a run would meet at its targets.
struct CopyFacts {
  enum Problem { kNone, kMissing, kFolder, kUnreadable, kTooLong };
  bool pattern = false;             // the source field holds "*" or "?"
  Problem problem = kNone;          // a single file's source, or a path too long (of either kind)
  std::string error_text;           // the system's text, for kUnreadable and kTooLong
  std::string too_long;             // kTooLong: the path, shortened
  std::vector<std::string> matches;  // a pattern's visible files, in the system's order
  size_t hidden_matches = 0;        // the hidden and system files a pattern passes over
  // The first target that a run refuses before touching anything (name_rules.h): its path, and why.
  std::string refused_source;
  std::string refused_target;
  NameFault target_fault = NameFault::kNone;
  bool same_file = false;           // the target is the source itself
};

/// One line as a run reads it, and as its author probably meant it.
struct CheckedLine {
  size_t number = 0;
  std::string text;  // the line in UTF-8, without the byte-order mark (of a very long line that does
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
  std::string source_folder;
  std::string dest_folder;
  // A Copy line: its fields and what the file system holds.
  CopyLine copy;
  CopyFacts facts;
  // "[TextBegin]": the name as written (slashes turned) and as written out; "[TextEnd]": the block it ends.
  std::string name_field;
  std::string block_name;
  size_t block_begin = 0;
  size_t block_lines = 0;
};

struct CheckedScript {
  std::vector<CheckedLine> lines;
  ScriptEncoding encoding = ScriptEncoding::kCodePage;  // the reading a run gives the script
  bool byte_order_mark = false;  // the script begins with EF BB BF
  size_t first_beyond_ascii = 0; // the first line holding a byte outside ASCII, or 0
  size_t ctrl_z_line = 0;        // the line of a Ctrl+Z that text follows, or 0
  std::string fallback_folder;
};

/// Reads the script as a run does, looking at what its Copy lines name.
CheckedScript ReadScript(FileSystem& files, const CheckRequest& request);
void LookAtCopyLine(FileSystem& files, const NameValueList& setup, const std::string& fallback, CheckedLine& line);

/// The known Setup name that name means: equal ignoring case and blanks, or at most two letters apart;
/// otherwise name without its blanks.
std::string MeantSetupName(std::string_view name);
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

/// One kind of trap: a function over the read script. A rule about the whole script (its line ends, its
/// encoding) also runs when LF line ends have made the script one line; the others then do not.
struct CheckRule {
  const char* trap;
  void (*check)(const CheckedScript& script, Findings& findings);
  bool whole_script;
};

/// Every rule, in the order their findings on one line are listed.
const std::vector<CheckRule>& CheckRules();
