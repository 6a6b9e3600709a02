// The rules about a script's text: its line ends and encoding, its headers and sections, its Setup lines.
#include <map>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../format/script_line.h"
#include "../fs/prune.h"
#include "check_rules.h"

namespace {

// Turns what is known of a script's text into errors, warnings and notes, each with advice, from
// stray LF characters to Setup lines that have no effect. AddTextRules puts the rules into the
// caller's list: plain functions wrapped in LineRule judge each line by itself, while the classes
// carry state from line to line. The lines must come in order, with End after the last, because
// several classes hold findings back until a later header or the end. That state is not reset for
// another script, so every check needs a new set of rules.
const char* HeaderText(LineKind kind) {
  switch (kind) {
    case LineKind::RemHeader: return "[REM]";
    case LineKind::SetupHeader: return "[Setup]";
    case LineKind::CopyHeader: return "[Copy]";
    case LineKind::TextBeginHeader: return "[TextBegin]";
    case LineKind::TextEndHeader: return "[TextEnd]";
    // Kinds that are no header give an empty text. Headers asks only after IsHeader has passed, so
    // its advice names a real header.
    default: return "";
  }
}

// What a line that is no header does in its section.
const char* ReadAs(Section section) {
  switch (section) {
    case Section::kSetup: return "a Setup line";
    case Section::kCopy: return "a Copy line";
    case Section::kText: return "a line of the text block";
    default: return "an ignored line";
  }
}

// Tests by exclusion, so a kind added to LineKind counts as a header here until it is named in
// this line.
bool IsHeader(LineKind kind) { return kind != LineKind::Other && kind != LineKind::CommentOrBlank; }

// A folder from the Setup values that does not depend on the current folder: "X:\..." or "\\server\...".
bool IsFullPath(std::string_view folder) {
  // Knows backslashes only, so the caller turns slashes first. "d:\" passes with exactly three
  // characters; "d:work" fails on the third and "\work" on the second, as both still depend on the
  // current drive or folder.
  return (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') || folder.substr(0, 2) == "\\\\";
}

// --- Line ends and encoding -------------------------------------------------------------------------

// The first line's LF is told at the end, when it is known whether the script is that one line.
class LineEnds : public CheckRule {
 public:
  // The true marks a rule about the whole script, whose findings still count when LF line ends
  // have made the script one line. That is the very case End reports as an error.
  LineEnds() : CheckRule("line ends", true) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // Both bytes searched for are the same, which makes this a plain search for LF. Finding one
    // means a lone LF, since a CR LF pair would have ended the line.
    if (FindEitherByte(line.text, '\n', '\n') == std::string_view::npos) return;
    if (line.number == 1) first_has_lf_ = true;
    else Warn(line.number, findings);
  }
  void End(const CheckedScript& script, Findings& findings) override {
    if (script.one_line)
      findings.Error(1, "the lines end in LF alone, so the whole script is one line and does nothing",
                     "save the script with Windows line ends (CR LF)");
    else if (first_has_lf_)
      Warn(1, findings);
    // Stands apart from the chain above, so a Ctrl+Z is reported whatever the line ends turned out
    // to be.
    if (script.ctrl_z_line)
      findings.Warning(script.ctrl_z_line, "a Ctrl+Z ends the script here: the text after it is never read",
                       "remove the Ctrl+Z character (byte 1A)");
  }

 private:
  static void Warn(size_t line, Findings& findings) {
    findings.Warning(line, "this line holds an LF alone, which ends no line: the text after it belongs to this line",
                     "end every line with CR LF (Windows line ends)");
  }
  bool first_has_lf_ = false;
};

// Which reading the script got, when it matters: when it holds a byte outside ASCII. And each line whose
// bytes are not UTF-8 in a script read as UTF-8 (only the byte-order mark makes such a script UTF-8). The
// reading is told at the end, when the first line beyond ASCII is known, before what line 1 holds.
class Encoding : public CheckRule {
 public:
  Encoding() : CheckRule("encoding", true) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    if (!line.not_utf8) return;
    // An error where the run reads a name from the line, a note for a line of a text block, which the run
    // writes as its bytes; a line the run passes over does nothing either way.
    const bool content = line.meant == LineKind::Other && !line.unknown_header;
    // Stays kNone for a line whose bytes make no difference, such as a comment or an ignored line.
    // The test for content is spelt out above because IsContent() is false for every line that is
    // not UTF-8.
    Level level = Level::kNone;
    // A "[TextBegin]" line counts by its kind or by its meaning, since it carries a file name.
    // Setup and Copy lines count only as content, so a comment between them raises no error.
    if (line.kind == LineKind::TextBeginHeader || line.meant == LineKind::TextBeginHeader ||
        (content && (line.section == Section::kSetup || line.section == Section::kCopy)))
      level = Level::kError;
    else if (content && line.section == Section::kText && line.kind == LineKind::Other)
      level = Level::kNote;
    if (line.number == 1) first_not_utf8_ = level;
    else NotUtf8(line.number, level, findings);
  }
  void End(const CheckedScript& script, Findings& findings) override {
    const std::string first = std::to_string(script.first_beyond_ascii);
    if (script.encoding == ScriptEncoding::kUtf8 && script.byte_order_mark)
      findings.Note(1, "the script is read as UTF-8, as its byte-order mark says",
                    "names may hold any character; to have it read as Windows-1252, save it as ANSI, without the mark");
    else if (script.encoding == ScriptEncoding::kUtf8)
      findings.Note(1,
                    "the script is read as UTF-8: its bytes are UTF-8 text with characters outside ASCII (first on "
                    "line " + first + ")",
                    "names may hold any character; a script whose bytes are not all UTF-8 is read as Windows-1252");
    else if (script.first_beyond_ascii)
      findings.Note(1,
                    "the script is read as Windows-1252: its bytes outside ASCII (first on line " + first +
                        ") are not UTF-8 text",
                    "nothing to do if it was saved as ANSI; to write names Windows-1252 lacks, save it as UTF-8");
    NotUtf8(1, first_not_utf8_, findings);
  }

 private:
  enum class Level { kNone, kNote, kError };
  static void NotUtf8(size_t line, Level level, Findings& findings) {
    if (level == Level::kError)
      findings.Error(line,
                     "the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's "
                     "byte-order mark says it is UTF-8: a name in it names no file",
                     "save the script as UTF-8 again, or retype the line");
    else if (level == Level::kNote)
      findings.Note(line,
                    "the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's "
                    "byte-order mark says it is UTF-8: the text file receives them as they are",
                    "nothing to do if the bytes are meant; else save the script as UTF-8 again, or retype the line");
  }
  Level first_not_utf8_ = Level::kNone;
};

// --- Headers and sections -----------------------------------------------------------------------------

void Headers(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (line.unknown_header)
    findings.Error(line.number,
                   Quoted(Trim(line.text)) + " is not a header the run knows, so it is " + ReadAs(line.section),
                   "use one of [Setup], [Copy], [TextBegin] NAME, [TextEnd] and [REM]");
  // Goes on only when the run sees an ordinary line but the text looks meant as a header. A real
  // header has another kind and stops here, as do comments and blank lines.
  if (line.kind != LineKind::Other || !IsHeader(line.meant)) return;
  std::string header = HeaderText(line.meant);
  // Puts the block's name back into the advice, so that it can be copied whole: with the name
  // a.txt it reads "write [TextBegin] a.txt".
  if (line.meant == LineKind::TextBeginHeader && !line.name_field.empty()) {
    header += ' ';
    header += Shown(line.name_field);
  }
  findings.Error(line.number,
                 Quoted(line.text) + " is not a header (a header stands at the start of its line, spelt "
                                     "exactly, with nothing after it), so it is " +
                     ReadAs(line.section),
                 "write " + header);
}

class OutsideSections : public CheckRule {
 public:
  OutsideSections() : CheckRule("lines outside any section", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    if (IsHeader(line.meant)) {
      // Must come before after_text_end_ changes: the stretch being reported follows the previous
      // header, and the advice depends on that one, not on the header just met.
      Report(findings);
      after_text_end_ = line.meant == LineKind::TextEndHeader;
      return;
    }
    if (!line.IsContent() || line.section != Section::kNone) return;
    // The old count is tested before it grows, so first_ is set by the first line of a stretch
    // only.
    if (!count_++) first_ = line.number;
    last_ = line.number;
  }
  void End(const CheckedScript&, Findings& findings) override { Report(findings); }

 private:
  void Report(Findings& findings) {
    // Each header and the end of the script call this, mostly with nothing gathered since the last
    // call.
    if (!count_) return;
    std::string what = count_ == 1 ? "this line stands outside any section and is ignored"
                                   : std::to_string(count_) + " lines from here to line " + std::to_string(last_) +
                                         " stand outside any section and are ignored";
    findings.Warning(first_, what,
                     after_text_end_ ? "lines after [TextEnd] need a header of their own: put [Copy] (or the header "
                                       "meant) before this line"
                                     : "put the header meant, such as [Setup] or [Copy], before this line, or make "
                                       "the lines comments with #");
    // Clearing the count is enough to start afresh, as first_ and last_ are written again with the
    // next stray line.
    count_ = 0;
  }
  size_t first_ = 0, last_ = 0, count_ = 0;
  bool after_text_end_ = false;
};

// --- Setup ----------------------------------------------------------------------------------------------

void SetupNames(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (line.section != Section::kSetup || !line.IsContent()) return;
  const SetupLine parsed = ParseSetupLine(line.text);
  if (parsed.name.empty()) return;
  const std::string_view meant = MeantSetupName(parsed.name);
  const std::string_view trimmed = Trim(parsed.name);
  // MeantSetupName hands back a name that resembles no known one with only its outer blanks
  // removed, so such a name compares equal here as well. Without blanks it then leaves silently on
  // the next line.
  const bool known = SameTextIgnoreCase(meant, trimmed);
  // Equal lengths mean that Trim removed nothing, so the name stands as the run needs it.
  if (known && trimmed.size() == parsed.name.size()) return;
  if (known)
    findings.Warning(line.number,
                     "the name " + Quoted(parsed.name) + " holds blanks, so it is not " + std::string(meant) +
                         " and the line sets nothing the run reads",
                     "write " + std::string(meant) + "=" + Shown(Trim(parsed.value)) + ", with no blanks around \"=\"");
  else if (meant != trimmed)
    findings.Warning(line.number, "no Setup value is named " + Quoted(trimmed) + ", so the line sets nothing the run reads",
                     "write " + std::string(meant) + "=");
}

void SetupValues(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (line.section != Section::kSetup || !line.IsContent()) return;
  const SetupLine parsed = ParseSetupLine(line.text);
  const std::string_view name = parsed.name;
  const std::string_view meant = MeantSetupName(name);
  // Compares with the untrimmed name, so one with blanks around it stops here. A name that
  // resembles no known one equals itself and goes on, but meets only the check for blanks, as the
  // later ones each ask for a particular name.
  if (name.empty() || !SameTextIgnoreCase(meant, name)) return;  // not a known name: said by SetupNames
  const std::string_view value = Trim(parsed.value);
  const std::string shown_name = Shown(name);
  // Trim only shortens, so a difference in length means outer blanks: " yes" has 4 characters
  // against 3. A value of blanks alone is left out, since there would be nothing to advise.
  if (value.size() != parsed.value.size() && !value.empty())
    findings.Warning(line.number,
                     "the value " + Quoted(parsed.value) + " has blanks at its start or end, and they belong to it",
                     "write " + shown_name + "=" + Shown(value));
  // Only a short value can be one of the words looked for.
  const std::string lower = AsciiLower(value.substr(0, 8));
  const bool word = value.size() <= 8;
  if (meant == "explorer" && word && (lower == "no" || lower == "0" || lower == "false" || lower == "off"))
    findings.Warning(line.number,
                     shown_name + "=" + std::string(value) +
                         " still opens a file manager: any value that is not empty does",
                     "remove the line (or leave the value empty) to open none");
  // Judges the trimmed value, so " yes" counts as on here, whereas for prune the same blank leaves
  // it off.
  if (meant == "update" && !value.empty() && !SwitchedOn(value))
    findings.Warning(line.number, shown_name + "=" + Shown(value) + " is ignored: only yes, 1 or true turn it on",
                     "write " + shown_name + "=yes, or remove the line");
  // A run reads prune and prune-limit as written, blanks and all.
  if (meant == "prune" && !value.empty() && PruneModeOf(parsed.value) == PruneMode::kOff)
    findings.Warning(line.number,
                     (value.size() == parsed.value.size() ? shown_name + "=" + Shown(value)
                                                           : shown_name + "=" + Quoted(parsed.value)) +
                         " takes nothing away: only yes, 1, true or delete turn it on" +
                         (value.size() == parsed.value.size() ? "" : ", with no blank before or after"),
                     "write " + shown_name + "=yes, or remove the line");
  // Has no test for an empty value, unlike its neighbours: whatever PruneLimitOf does not accept
  // as written is an error.
  if (meant == "prune-limit" && !PruneLimitOf(parsed.value))
    findings.Error(line.number,
                   shown_name + "=" + Shown(parsed.value) + " is not a number of files, so the run fails this line",
                   kPruneLimitFix);
  // Three characters decide both forms of a full path, so only those are copied and turned.
  // "d:/work" becomes "d:\" and passes, while "work\site" gives "wor" and gets the note.
  if ((meant == "Source" || meant == "Destination") && !value.empty() &&
      !IsFullPath(ReplaceChar('/', '\\', std::string(value.substr(0, 3)))))
    findings.Note(line.number,
                  Quoted(value) + " is a relative folder: it is taken from the current folder, so the run "
                                  "depends on where it is started",
                  "give a full path (such as d:\\work\\site) if the script may run from elsewhere");
}

class SetupRepeats : public CheckRule {
 public:
  SetupRepeats() : CheckRule("a Setup name given twice", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    if (line.resolves) {
      // Copy lines and "[TextEnd]" use the folders and update; explorer is read at the end of the run.
      for (const SetupName& name : kSetupTable)
        if (name.read_by_lines) unused_.erase(name.name);
      return;
    }
    if (line.section != Section::kSetup || !line.IsContent()) return;
    const SetupLine parsed = ParseSetupLine(line.text);
    if (parsed.name.empty()) return;
    // Entries are kept under the name as meant, so a misspelt or differently cased name counts as
    // a repeat of the right one.
    const std::string meant(MeantSetupName(parsed.name));
    bool known = false;
    for (const char* name : kSetupNames) known |= meant == name;
    if (!known) return;
    auto earlier = unused_.find(meant);
    if (earlier != unused_.end())
      findings.Warning(line.number,
                       meant + " is set again, so the value of line " + std::to_string(earlier->second) +
                           " is never used",
                       "remove one of the two lines");
    // The newest line replaces the older one, so a third setting is measured against the second.
    unused_[meant] = line.number;
  }

 private:
  std::map<std::string, size_t> unused_;  // a known name and the line that set it, while no line has used it
};

class NoDestination : public CheckRule {
 public:
  NoDestination() : CheckRule("no Destination", false) {}
  void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) override {
    // Speaks once, for the first line that resolves its folders while no Destination is set. A
    // Destination that comes later in the script does not take the note back.
    if (said_ || !line.resolves || line.has_destination) return;
    said_ = true;
    findings.Note(1,
                  "the script names no Destination, so " +
                      (script.fallback_folder.empty()
                           ? std::string("the window's destination folder is used, or c:\\temp\\lumarix\\ when "
                                         "that is empty")
                           : "the folder " + script.fallback_folder + " is used") +
                      " (first on line " + std::to_string(line.number) + ")",
                  "add Destination=FOLDER under [Setup] if the script has a place of its own");
  }

 private:
  bool said_ = false;
};

}  // namespace

void AddTextRules(CheckRules& rules) {
  rules.push_back(std::make_unique<LineEnds>());
  rules.push_back(std::make_unique<Encoding>());
  rules.push_back(std::make_unique<LineRule>("headers that are not", Headers));
  rules.push_back(std::make_unique<OutsideSections>());
  rules.push_back(std::make_unique<LineRule>("Setup names", SetupNames));
  rules.push_back(std::make_unique<LineRule>("Setup values", SetupValues));
  rules.push_back(std::make_unique<SetupRepeats>());
  rules.push_back(std::make_unique<NoDestination>());
}
