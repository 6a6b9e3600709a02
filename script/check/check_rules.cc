// The traps a check looks for, one rule each. A new trap is one rule and one entry in MakeCheckRules. A rule
// sees each line once, in order, and keeps only what it needs of it.
#include <algorithm>
#include <map>
#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/long_safe_name.h"
#include "../format/script_line.h"
#include "../fs/name_match.h"
#include "../fs/file_operation.h"
#include "check_script.h"

namespace {

// A name, path or text of the script as a finding shows it: whole, unless it is longer than any path, then
// shortened in its middle (ShownName).
std::string Shown(std::string_view text) { return ShownName(text); }

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&, which inserts in front.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += Shown(text);
  quoted += '"';
  return quoted;
}

// Only headers have a text. The empty string for Other and CommentOrBlank is not met in Headers,
// the one caller, because it tests IsHeader first.
const char* HeaderText(LineKind kind) {
  switch (kind) {
    case LineKind::RemHeader: return "[REM]";
    case LineKind::SetupHeader: return "[Setup]";
    case LineKind::CopyHeader: return "[Copy]";
    case LineKind::TextBeginHeader: return "[TextBegin]";
    case LineKind::TextEndHeader: return "[TextEnd]";
    default: return "";
  }
}

// What a line that is no header does in its section.
const char* ReadAs(Section section) {
  // The words follow "so it is" in the findings of Headers. The default takes in each section
  // without a case of its own, Section::kNone among them, where the run passes the line over.
  switch (section) {
    case Section::kSetup: return "a Setup line";
    case Section::kCopy: return "a Copy line";
    case Section::kText: return "a line of the text block";
    default: return "an ignored line";
  }
}

// Defined by exclusion: a kind added to LineKind counts as a header here unless it is named in
// this test. Callers pass either line.kind, what the run takes the line for, or line.meant, what
// it was evidently intended to be.
bool IsHeader(LineKind kind) { return kind != LineKind::Other && kind != LineKind::CommentOrBlank; }

// The result is a view into path, so path must outlive it. It is empty when path ends with its
// folder part, which is how a target such as "out\" is told from a target with a file name.
std::string_view FileNamePart(std::string_view path) { return path.substr(Utf8FolderPart(path).size()); }


// A folder from the Setup values that does not depend on the current folder: "X:\..." or "\\server\...".
bool IsFullPath(std::string_view folder) {
  // The size is tested before the two indexes, so a short or empty folder is never read past its
  // end. "d:work" is not full, since it depends on the current folder of drive d, and neither is
  // "\work", which depends on the current drive. Only backslashes are known here, so a caller
  // turns "/" first.
  return (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') || folder.substr(0, 2) == "\\\\";
}

// folder + name (UTF-8) as a finding shows it, each part shown as a name is.
std::string ShownPath(std::string_view folder, std::string_view name) { return Shown(folder) + Shown(name); }

// True when folder + name is longer than any path: no file can be written there.
bool PathTooLong(std::string_view folder, std::string_view name) {
  // The byte count is a cheap first test that can only overstate: a character takes at least as
  // many bytes in UTF-8 as it takes units in UTF-16 (one unit for two bytes of "é", two units for
  // a character of four bytes). So when the bytes fit, the path fits, and the units are counted
  // only for very long text.
  return folder.size() + name.size() > kLongestPath && Utf16Length(folder) + Utf16Length(name) > kLongestPath;
}

// A rule that looks at each line for itself, and keeps nothing.
class LineRule : public CheckRule {
 public:
  using Look_ = void (*)(const CheckedScript& script, const CheckedLine& line, Findings& findings);
  // Wraps a plain function as a rule, so a trap that needs no memory of earlier lines is written
  // as a function and named in MakeCheckRules. What must be remembered, or said at the end of the
  // script, needs a class of its own.
  LineRule(const char* trap, Look_ look) : CheckRule(trap, false), look_(look) {}
  void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) override {
    look_(script, line, findings);
  }

 private:
  Look_ look_;
};

// --- Line ends and encoding -------------------------------------------------------------------------

// The first line's LF is told at the end, when it is known whether the script is that one line.
class LineEnds : public CheckRule {
 public:
  LineEnds() : CheckRule("line ends", true) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // FindEitherByte looks for two bytes at once; giving it the same byte twice makes it a search
    // for one. An LF still found inside line.text is one that did not end the line.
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
    // Zero means that no Ctrl+Z ends the script. This is tested apart from the line ends, as a
    // script may have both troubles.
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
    // kNone stays for the lines the run passes over: comments, unknown headers, lines outside
    // Setup, Copy and text sections. NotUtf8 writes nothing for it, so the calls need no test of
    // their own.
    Level level = Level::kNone;
    // A [TextBegin] line counts by kind or by meant, because it carries a file name, and broken
    // bytes in a name matter more than broken bytes in the text of a block. The content test
    // cannot catch it, since content requires meant to be Other.
    if (line.kind == LineKind::TextBeginHeader || line.meant == LineKind::TextBeginHeader ||
        (content && (line.section == Section::kSetup || line.section == Section::kCopy)))
      level = Level::kError;
    else if (content && line.section == Section::kText && line.kind == LineKind::Other)
      level = Level::kNote;
    if (line.number == 1) first_not_utf8_ = level;
    else NotUtf8(line.number, level, findings);
  }
  // The byte-order mark is tested first, because it settles the reading whatever the bytes are;
  // without it the reading came from the bytes, and the note names the first line that decided it.
  // A script that is not read as UTF-8 and has first_beyond_ascii 0 gets no note, as its reading
  // changes nothing.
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
  // The three bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement character, written as
  // escapes so that the message does not depend on how this source is saved. The two levels differ
  // in what the run does with the bytes: a name must be decoded to find a file, while a block's
  // text is written out as bytes.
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
  // Two different slips: a header that the run does not know at all, and, below, a known header
  // written in a way the run does not accept. Both end in what the run does with the line instead,
  // since the line then falls to the section it stands in.
  if (line.unknown_header)
    findings.Error(line.number,
                   Quoted(Trim(line.text)) + " is not a header the run knows, so it is " + ReadAs(line.section),
                   "use one of [Setup], [Copy], [TextBegin] NAME, [TextEnd] and [REM]");
  // kind is what the run makes of the line and meant what it was intended as. A finding is due
  // just when they disagree: "[copy]" with kind Other and meant CopyHeader gives the fix "write
  // [Copy]". A proper header has a kind other than Other and leaves here.
  if (line.kind != LineKind::Other || !IsHeader(line.meant)) return;
  std::string header = HeaderText(line.meant);
  // The name is carried into the fix so that it can be typed as shown: a name field of a.txt gives
  // "write [TextBegin] a.txt". Without a name the header stands alone, and TextBlockName deals
  // with the missing name.
  if (line.meant == LineKind::TextBeginHeader && !line.name_field.empty()) header += " " + Shown(line.name_field);
  findings.Error(line.number,
                 Quoted(line.text) + " is not a header (a header stands at the start of its line, spelt "
                                     "exactly, with nothing after it), so it is " +
                     ReadAs(line.section),
                 "write " + header);
}

// Gathers the ignored lines between two headers into one finding, so that a long stretch of stray
// text does not give one warning a line. Report writes the stretch when a header ends it or when
// the script ends.
class OutsideSections : public CheckRule {
 public:
  OutsideSections() : CheckRule("lines outside any section", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // meant is used rather than kind, so a misspelt header closes the stretch too; Headers reports
    // that line itself, and it is not counted as a stray one.
    if (IsHeader(line.meant)) {
      Report(findings);
      // Set after Report, which still needs the old value: the advice depends on the header before
      // the stretch, not on the one that ends it.
      after_text_end_ = line.meant == LineKind::TextEndHeader;
      return;
    }
    if (!line.IsContent() || line.section != Section::kNone) return;
    // The old value of count_ is tested and the new one kept: first_ is taken only from the line
    // that starts a stretch.
    if (!count_++) first_ = line.number;
    last_ = line.number;
  }
  void End(const CheckedScript&, Findings& findings) override { Report(findings); }

 private:
  void Report(Findings& findings) {
    // Called at every header and again at the end, mostly with nothing gathered, so an empty
    // stretch must be silent.
    if (!count_) return;
    std::string what = count_ == 1 ? "this line stands outside any section and is ignored"
                                   : std::to_string(count_) + " lines from here to line " + std::to_string(last_) +
                                         " stand outside any section and are ignored";
    findings.Warning(first_, what,
                     after_text_end_ ? "lines after [TextEnd] need a header of their own: put [Copy] (or the header "
                                       "meant) before this line"
                                     : "put the header meant, such as [Setup] or [Copy], before this line, or make "
                                       "the lines comments with #");
    // Clearing the count alone starts a new stretch: first_ and last_ are written again before
    // they are next read. Without it the same stretch would be reported once more at the next
    // header.
    count_ = 0;
  }
  size_t first_ = 0, last_ = 0, count_ = 0;
  bool after_text_end_ = false;
};

// --- Setup ----------------------------------------------------------------------------------------------

void SetupNames(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  // Judges the name in front of "=" only; the value belongs to SetupValues, which leaves the names
  // found wrong here alone.
  if (line.section != Section::kSetup || !line.IsContent()) return;
  const SetupLine parsed = ParseSetupLine(line.text);
  if (parsed.name.empty()) return;
  const std::string_view meant = MeantSetupName(parsed.name);
  const std::string_view trimmed = Trim(parsed.name);
  // Letter case is ignored, so "source=x" is as good as "Source=x". Blanks are not: in "Source =x"
  // the name is "Source " with 7 bytes against 6 trimmed, so it matches once trimmed and still
  // sets nothing, which is the first warning below.
  const bool known = SameTextIgnoreCase(meant, trimmed);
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

// Looks at the value of a line whose name the run accepts. The tests stand side by side rather
// than in an else chain, so one line may get several findings, for instance for the blanks around
// a value and for the value itself. Each compares meant, the name as the table spells it, while
// shown_name keeps the script's own letter case.
void SetupValues(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (line.section != Section::kSetup || !line.IsContent()) return;
  const SetupLine parsed = ParseSetupLine(line.text);
  const std::string_view name = parsed.name;
  const std::string_view meant = MeantSetupName(name);
  if (name.empty() || !SameTextIgnoreCase(meant, name)) return;  // not a known name: said by SetupNames
  // Two forms are used from here on: value, without the blanks at its ends, and parsed.value, as
  // written. Which of them a test takes follows how tolerant the run is for that name.
  const std::string_view value = Trim(parsed.value);
  const std::string shown_name = Shown(name);
  // A value of nothing but blanks is left out, since trimmed it is empty and there is no text to
  // suggest in its place.
  if (value.size() != parsed.value.size() && !value.empty())
    findings.Warning(line.number,
                     "the value " + Quoted(parsed.value) + " has blanks at its start or end, and they belong to it",
                     "write " + shown_name + "=" + Shown(value));
  // Only a short value can be one of the words looked for.
  const std::string lower = AsciiLower(value.substr(0, 8));
  const bool word = value.size() <= 8;
  // These words mean "off" elsewhere but not here, as explorer is judged only by being empty or
  // not. The value goes into the message unshortened, because word has limited it to eight bytes.
  if (meant == "explorer" && word && (lower == "no" || lower == "0" || lower == "false" || lower == "off"))
    findings.Warning(line.number,
                     shown_name + "=" + std::string(value) +
                         " still opens a file manager: any value that is not empty does",
                     "remove the line (or leave the value empty) to open none");
  // SwitchedOn gets the trimmed value, so blanks around a "yes" do not matter for update. An empty
  // value is a plain way to leave it off and earns no warning.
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
  // An error, not a warning, since the run fails the line. The value goes to PruneLimitOf as
  // written and without a test for an empty one: that function alone decides what a number of
  // files is, as it does for blanks.
  if (meant == "prune-limit" && !PruneLimitOf(parsed.value))
    findings.Error(line.number,
                   shown_name + "=" + Shown(parsed.value) + " is not a number of files, so the run fails this line",
                   kPruneLimitFix);
  // Three bytes are enough for IsFullPath, so only those are copied and have their slashes turned.
  // "d:/work/site" becomes "d:\" and is full, "//server/x" becomes "\\s" and is full, while
  // "work/site" becomes "wor" and gets the note.
  if ((meant == "Source" || meant == "Destination") && !value.empty() &&
      !IsFullPath(ReplaceChar('/', '\\', std::string(value.substr(0, 3)))))
    findings.Note(line.number,
                  Quoted(value) + " is a relative folder: it is taken from the current folder, so the run "
                                  "depends on where it is started",
                  "give a full path (such as d:\\work\\site) if the script may run from elsewhere");
}

// Finds a Setup value that is replaced before anything has read it. Setting a name anew between
// Copy lines is a normal way to change folders, so a repeat counts only while the earlier value
// stands in unused_.
class SetupRepeats : public CheckRule {
 public:
  SetupRepeats() : CheckRule("a Setup name given twice", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // Such a line takes the values in force, which makes them used: they leave the map, and a
    // later line may set them again without a finding. A name not marked read_by_lines stays, so a
    // second explorer line is told even with Copy lines between the two.
    if (line.resolves) {
      // Copy lines and "[TextEnd]" use the folders and update; explorer is read at the end of the run.
      for (const SetupName& name : kSetupTable)
        if (name.read_by_lines) unused_.erase(name.name);
      return;
    }
    if (line.section != Section::kSetup || !line.IsContent()) return;
    const SetupLine parsed = ParseSetupLine(line.text);
    if (parsed.name.empty()) return;
    // A copy in the table's spelling, so that two lines differing in letter case share one key,
    // and the key does not depend on the text it was parsed from.
    const std::string meant(MeantSetupName(parsed.name));
    bool known = false;
    // Only names in kSetupNames are followed; for other names a repeat has no effect on the run
    // and would be noise.
    for (const char* name : kSetupNames) known |= meant == name;
    if (!known) return;
    auto earlier = unused_.find(meant);
    if (earlier != unused_.end())
      findings.Warning(line.number,
                       meant + " is set again, so the value of line " + std::to_string(earlier->second) +
                           " is never used",
                       "remove one of the two lines");
    unused_[meant] = line.number;
  }

 private:
  std::map<std::string, size_t> unused_;  // a known name and the line that set it, while no line has used it
};

// Speaks once for a script, at the first line that needs a destination and finds none in force. A
// Destination set further down does not count for that line, because has_destination is looked at
// line by line.
class NoDestination : public CheckRule {
 public:
  NoDestination() : CheckRule("no Destination", false) {}
  void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) override {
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

// --- Copy lines ------------------------------------------------------------------------------------------

bool IsCopyLine(const CheckedLine& line) { return line.section == Section::kCopy && line.IsContent(); }

// Joins texts with one blank between them, slashes turned, as a finding shows the result: whole, or, for
// one longer than any path, its start and end only, so that a line of many fields is never copied whole.
class ShownJoin {
 public:
  // The blank goes through Append like other text, so it is counted in size_ and lands in head_ or
  // tail_ as its place requires. The caller passes no empty texts, which would leave a blank with
  // nothing after it.
  void Add(std::string_view text) {
    if (!empty()) Append(" ");
    Append(text);
  }
  bool empty() const { return size_ == 0; }
  // Up to kWhole bytes head_ holds everything and ShownName decides whether it must be shortened.
  // Beyond that head_ and tail_ are the two ends of the text with a gap between them, and joined
  // they still have more than kShownNameMax bytes, so the shortened form is made from the true
  // start and the true end.
  std::string Text() const {
    if (size_ <= kWhole) return ShownName(head_);
    return ShortenUtf8(head_ + tail_, kShownNameMax);
  }

 private:
  // Kept whole up to three bytes a character's worth of the longest path; past that, the first and the last
  // kEnd bytes.
  static constexpr size_t kWhole = 3 * kLongestPath;
  // Three bytes for each character that may be shown, for each end. That gives ShortenUtf8 enough
  // to work with on both sides, whatever share of the shown text each side gets.
  static constexpr size_t kEnd = 3 * kShownNameMax;
  static std::string Turned(std::string_view text) { return ReplaceChar('/', '\\', std::string(text)); }
  // Works in two stages, told apart by size_, which counts all bytes given and not just those
  // kept; it must grow before the test. Until kWhole is passed the text goes to head_. From then
  // on head_ is brought to kEnd bytes and left so, and tail_ slides along with the newest bytes,
  // so memory stays bounded however long the line is.
  void Append(std::string_view text) {
    size_ += text.size();
    if (size_ <= kWhole) {
      head_ += Turned(text);
      return;
    }
    // Reached with a short head_ when a long field follows little text: the start of that field
    // fills head_ up to kEnd. In the other case head_ has grown past kEnd, and its last kEnd bytes
    // move to tail_ before it is cut. A head_ of exactly kEnd bytes needs neither, which is its
    // state on later calls.
    if (head_.size() < kEnd) {
      head_ += Turned(text.substr(0, kEnd - head_.size()));
    } else if (head_.size() > kEnd) {
      tail_ = head_.substr(head_.size() - kEnd);
      head_.resize(kEnd);
    }
    // At most the last kEnd bytes of the new text are copied, and the next line drops the oldest
    // bytes from the front. So tail_ never holds more than 2 * kEnd bytes, and ends with kEnd at
    // most.
    tail_ += Turned(text.substr(text.size() > kEnd ? text.size() - kEnd : 0));
    if (tail_.size() > kEnd) tail_.erase(0, tail_.size() - kEnd);
  }
  std::string head_, tail_;
  size_t size_ = 0;
};

// Checks how the line is cut into fields, before its names are looked up. It is also the one place
// that reports a Copy line without a source; CopySources, CopyTargets and SameTarget pass such a
// line over in silence.
void CopyFields(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line)) return;
  if (line.copy.source.empty()) {
    findings.Error(line.number, "the line begins with a blank, so it names no source file and copies nothing",
                   "remove the blanks at the start of the line");
    return;
  }
  // The fields cut at every blank: the first two count, the rest is ignored.
  const std::string_view text = line.text;
  // Each single blank is a cut, so two blanks in a row make an empty field between them. "a.txt
  // b.txt" gives "a.txt", "" and "b.txt": second is empty and later holds b.txt. "a.txt b.txt
  // c.txt" gives second b.txt and later c.txt. A blank at the end of "a.txt " makes only an empty
  // second field, which is harmless and not reported.
  std::string_view second;
  ShownJoin later;
  size_t index = 0;
  for (size_t start = 0;; ++index) {
    // The position is relative to start, which is why start moves on by blank + 1. After a final
    // blank start equals the size of the text, which substr allows, and the last field is empty.
    // Without a further blank the position is npos, and the substr below takes the rest.
    const size_t blank = FindEitherByte(text.substr(start), ' ', ' ');
    const std::string_view field = text.substr(start, blank);
    if (index == 1) second = Trim(field);
    if (index >= 2 && !Trim(field).empty()) later.Add(Trim(field));
    if (blank == std::string_view::npos) break;
    start += blank + 1;
  }
  const std::string source = Shown(line.copy.source);
  // Something in later is the condition of both warnings; second decides which one. With an empty
  // target field the file keeps its own name, so the message gives the source as the target.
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
  // With the pattern "*.htm" and the match "page.html" the last dots give two ways out: "*.htm*"
  // takes both kinds of file and "*.html" only the longer extension. If either has no dot there is
  // no extension to build on, and the advice stays general.
  const size_t dot = pattern.rfind('.'), match_dot = match.rfind('.');
  if (dot == std::string_view::npos || match_dot == std::string_view::npos)
    return "name the files more closely, or move " + std::string(match) + " out of the folder";
  return "write " + std::string(pattern) + "* to copy both on purpose, or " + std::string(pattern.substr(0, dot)) +
         std::string(match.substr(match_dot)) + " to copy only those";
}

// Reports what was found on disk for the line's source, from the facts already gathered in
// line.facts; nothing is looked up here. It covers the source only, and CopyTargets covers where
// the files go.
void CopySources(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line) || line.copy.source.empty()) return;
  const std::string& source = line.copy.source;
  const CopyFacts& facts = line.facts;
  if (facts.problem == CopyFacts::kTooLong) return;  // said by CopyTargets
  // At most one finding for a pattern, the most basic first: a tree that cannot be read has no
  // matches to discuss, and a pattern without matches has none through a short name. When nothing
  // matches, exclude is named before hidden files if both played a part.
  if (facts.pattern) {
    if (!facts.tree_error.empty())
      findings.Error(line.number, "the tree " + Shown(source) + " copies nothing: " + facts.tree_error,
                     "write one \"**\" after the folders the tree starts from, such as assets/**/*.jpg");
    else if (facts.matches.empty())
      findings.Warning(line.number,
                       "no file matches " + ShownPath(line.source_folder, source) + " now" +
                           (facts.excluded         ? " (the files that match are left out by exclude)"
                            : facts.hidden_matches ? " (only hidden or system files, which a pattern passes over)"
                                                   : ""),
                       "correct the pattern or the Source folder, or remove the line");
    else if (!facts.short_name_match.empty())
      findings.Warning(line.number,
                       Shown(source) + " also matches " + facts.short_name_match +
                           ", through its short name (the system matches a pattern against both names)",
                       ShortNameFix(FileNamePart(source), facts.short_name_match));
    // The problems below are those of a single named file. For a pattern, finding no file is a
    // warning above, while a single file that is missing is an error.
    return;
  }
  switch (facts.problem) {
    case CopyFacts::kNone: break;
    case CopyFacts::kMissing:
      // A "=" in a name that does not exist points to a line such as "Source=d:\work" standing
      // under [Copy], so the fix speaks of the section rather than of the file.
      findings.Error(line.number, Shown(source) + " does not exist in " + Shown(line.source_folder),
                     FindEitherByte(source, '=', '=') != std::string::npos
                         ? "this looks like a Setup line: put it under [Setup]"
                         : "correct the name or the Source folder, or add the file");
      break;
    case CopyFacts::kFolder:
      findings.Error(line.number, Shown(source) + " is a folder in " + Shown(line.source_folder) +
                                      ", and a Copy line copies files",
                     "copy the folder's files with a pattern: " + Shown(source) + "\\*");
      break;
    case CopyFacts::kUnreadable:
      findings.Error(line.number, "cannot look at " + ShownPath(line.source_folder, source) + ": " + facts.error_text,
                     "make the file readable, or correct the name");
      break;
    case CopyFacts::kTooLong: break;  // said by CopyTargets
  }
}

// A path too long, or a target that a run refuses before it touches anything (name_rules.h), with the run's
// own reason.
void RefusedTarget(const CheckedLine& line, Findings& findings) {
  // Gives at most one error, taken in the order in which a target comes about: first the path must
  // be short enough to work with, then the target must be acceptable. CopyTargets calls it last,
  // after its own warnings.
  const CopyFacts& facts = line.facts;
  if (facts.problem == CopyFacts::kTooLong) {
    findings.Error(line.number,
                   "the path " + facts.too_long + " is longer than the system's 32,767 characters: " + facts.error_text,
                   "shorten the Source or Destination folder, or the names on the line");
    return;
  }
  // An empty refused_target means that the run accepts the target, or each target a pattern makes.
  if (facts.refused_target.empty()) return;
  // A single file's target as the line names it; a pattern's as a match makes it.
  const std::string target = facts.pattern ? facts.refused_target : Shown(line.copy.Dest());
  // Tested before the name faults, since here the name itself may be perfectly good: it is only
  // that source and target are one file, so target_fault has nothing to explain.
  if (facts.same_file)
    findings.Error(line.number,
                   "copying " + facts.refused_source + " onto " + facts.refused_target + " fails: " + kSameFileReason,
                   "give the target another name, or copy into another folder");
  else if (facts.target_fault == NameFault::kTooLong)
    findings.Error(line.number,
                   "the target " + facts.refused_target + " is longer than the system's 32,767 characters: " +
                       facts.error_text,
                   "shorten the Destination folder or the target's name");
  else
    findings.Error(line.number, "the target " + target + " " + NameFaultReason(facts.target_fault),
                   "give the target another name");
}

// Looks at where the line's files go. The three checks are independent: a target may have an
// ignored name, climb out of the destination and be refused as well, and each is said.
void CopyTargets(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  if (!IsCopyLine(line) || line.copy.source.empty()) return;
  const std::string& dest = line.copy.Dest();
  const std::string_view last = FileNamePart(dest);
  // With "*.htm out\page" the last part is "page" and the files go to "out\", which is rarely what
  // was meant. Quiet cases: a target equal to the source, as when the line names none; one ending
  // in its folder part; and one whose last part holds "*" or "?".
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
  RefusedTarget(line, findings);
}

// Keeps every target written so far, over Copy lines and text blocks together, to find a file that
// a later line overwrites. Only targets that a run would really write are entered, so a line that
// fails does not accuse another.
class SameTarget : public CheckRule {
 public:
  SameTarget() : CheckRule("two lines, one target", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // A block's file is written at its [TextEnd], with the destination in force there, so this
    // line and not [TextBegin] is its place in the order of writing. A block without lines writes
    // no file and is left out. The words "text block of line N" stand in for a source path and
    // keep two blocks apart.
    if (line.meant == LineKind::TextEndHeader && line.block_lines && !line.block.text.empty() && !line.block.too_long) {
      Write(line, "text block of line " + std::to_string(line.block_begin), line.dest_folder, line.block.text,
            findings);
      return;
    }
    if (!IsCopyLine(line) || line.copy.source.empty()) return;
    // A single file counts only if it is there and its target is accepted. Its full source path
    // goes along, so that copying the same file to the same place twice can be told from a real
    // overwrite.
    if (!line.facts.pattern) {
      if (line.facts.problem == CopyFacts::kNone && line.facts.refused_target.empty())
        Write(line, std::string(line.source_folder) + line.copy.source, line.dest_folder, line.copy.Dest(), findings);
      return;
    }
    const bool tree = line.facts.tree;
    // Matches are named from the folder the search starts in: the base of a tree, or the folder
    // part of a plain pattern. So from + match is the source and to + match the target, and from
    // and to must be chosen by the same test of tree.
    const std::string from =
        std::string(line.source_folder) + (tree ? ParseTreeSource(line.copy.source).base : Utf8FolderPart(line.copy.source));
    const std::string to = tree ? TreeTargetFolder(line.copy) : Utf8FolderPart(line.copy.Dest());
    // Two names of one folder that differ by letter case only (a case-sensitive Source folder): the run fails
    // the second.
    std::map<std::string, std::string> names;  // by the folder as matched and the name folded
    for (const std::string& match : line.facts.matches) {
      const std::string folder = Utf8FolderPart(match);
      // Only the file name is folded; the folder stays as matched. "sub\A.txt" and "sub\a.txt" get
      // the same key and differ as text, so they are a clash, while "Sub\a.txt" and "sub\a.txt"
      // have different keys. The same match met twice is no clash.
      const auto [first, added] = names.try_emplace(folder + PathKey(match.substr(folder.size())), match);
      if (added || first->second == match) continue;
      findings.Error(line.number,
                     "cannot copy " + from + match + " to " + std::string(line.dest_folder) + to + match + ": " +
                         LandOnOneTargetReason(from + first->second),
                     "rename one of the two files in the Source folder");
      break;
    }
    // Write returns true only when it has reported something, and the loop then stops: a pattern
    // of a thousand files overlapping another would otherwise give a thousand warnings. The
    // targets after that one are not entered in written_.
    for (const std::string& name : line.facts.matches)
      if (Write(line, from + name, line.dest_folder, to + name, findings)) break;  // one finding a line
  }

 private:
  struct Writer {
    size_t line;
    std::string source;
  };
  // Notes that line writes folder + name from source; true when another line wrote it before. A target
  // longer than any path is never written, and is passed over.
  bool Write(const CheckedLine& line, const std::string& source, std::string_view folder, std::string_view name,
             Findings& findings) {
    // SurelyTooLong looks at the name alone and comes first; only after both tests are folder and
    // name joined, so no oversized string is built.
    if (SurelyTooLong(name) || PathTooLong(folder, name)) return false;
    const std::string target = std::string(folder) + std::string(name);
    if (TargetNameFault(target) != NameFault::kNone) return false;  // only what a run writes counts
    // Keys are lower-cased because Windows treats names that differ only in case as one file.
    // try_emplace leaves an existing entry as it is, so at still shows the earlier writer.
    auto [at, added] = written_.try_emplace(LowerCaseUtf8(target), Writer{line.number, source});
    // Three cases are no overwrite worth telling: a target not seen before, one written by this
    // same line, and one that gets the same source again, where the content is unchanged. In the
    // last case the entry keeps the earlier line.
    if (added || at->second.line == line.number || LowerCaseUtf8(at->second.source) == LowerCaseUtf8(source))
      return false;
    findings.Warning(line.number,
                     target + " is written again: line " + std::to_string(at->second.line) +
                         " writes it too, and the later file replaces the earlier",
                     "remove one of the lines, or give one of them another target");
    at->second = Writer{line.number, source};
    return true;
  }
  std::map<std::string, Writer> written_;  // the target, lower-cased, and the last line that writes it
};

// --- Trees and exclude ------------------------------------------------------------------------------------

void Trees(const CheckedScript&, const CheckedLine& line, Findings& findings) {
  // A tree with an error copies nothing and is reported by CopySources, so describing where it
  // would go would mislead.
  if (!IsCopyLine(line) || !line.facts.tree || !line.facts.tree_error.empty()) return;
  // The part of the source before "**"; empty when the tree starts in the Source folder itself. As
  // names are appended to it directly, adding "*" gives the pattern that takes only that folder's
  // own files, which is the fix offered.
  const std::string base = ParseTreeSource(line.copy.source).base;
  findings.Note(line.number,
                "\"**\" enters every visible folder below " + ShownPath(line.source_folder, base) +
                    ", and each file goes to its own folder below " +
                    ShownPath(line.dest_folder, TreeTargetFolder(line.copy)),
                "a script written when \"**\" matched as \"*\" does copied only the files of " +
                    (base.empty() ? std::string("the Source folder") : Shown(base)) + " itself: write " + Shown(base) +
                    "* for that");
}

// An exclude pattern that matches nothing under the Source folder is said at the end: it may match
// something in a Destination that the prune cleans, and keep that.
class Excludes : public CheckRule {
 public:
  Excludes() : CheckRule("exclude", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // A line that sets exclude is examined for its patterns and nothing else. The patterns are
    // checked one by one because the findings must name the one at fault, not the whole value.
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
      // exclude_found runs parallel to the list of patterns, and the loop stops at the shorter of
      // the two, so a flag that was not recorded is not read as "not found". The full-path pattern
      // is skipped, to avoid a second finding for a pattern that is wrong in itself.
      for (size_t i = 0; i < line.exclude_found.size() && i < list.Patterns().size(); ++i)
        if (!line.exclude_found[i] && list.Patterns()[i].text != full_path)
          unfound_.push_back({line.number, i, list.Patterns()[i].text});
      return;
    }
    // Only a single file that exists is of interest: for patterns and trees exclude does its work,
    // and a missing file is reported by CopySources. line.exclude is the value in force at this
    // line.
    if (!IsCopyLine(line) || line.facts.pattern || line.exclude.empty() || line.facts.problem != CopyFacts::kNone ||
        line.copy.source.empty())
      return;
    if (ExcludeList(line.exclude).Match(line.copy.source, false) != ExcludeList::kNone)
      findings.Warning(line.number,
                       Shown(line.copy.source) + " is copied, though exclude names it: exclude leaves files out of "
                                                 "pattern and tree lines only",
                       "remove the line if the file is to stay out");
  }
  void End(const CheckedScript& script, Findings& findings) override {
    // Pairs of a line number and a pattern's position in that line. The text would not do as a
    // key, because the same pattern may be written on two exclude lines and be found for only one
    // of them.
    const auto& elsewhere = script.prune.exclude_found_in_destination;
    for (const Unfound& pattern : unfound_) {
      if (std::find(elsewhere.begin(), elsewhere.end(), std::make_pair(pattern.line, pattern.index)) !=
          elsewhere.end())
        continue;
      findings.Warning(pattern.line,
                       "the exclude pattern " + Quoted(pattern.text) + " matches nothing under the Source folder now",
                       "correct the pattern (a final / matches folders only; a / inside matches a path from the "
                       "line's folder), or remove it");
    }
  }

 private:
  // index is the position in the list parsed from the line, counted from 0; with the line it forms
  // the pair looked up in End. The text is a copy, since the list it came from ends with Look.
  struct Unfound {
    size_t line;
    size_t index;
    std::string text;
  };
  std::vector<Unfound> unfound_;
};

class Prune : public CheckRule {
 public:
  Prune() : CheckRule("prune", false) {}
  // Nothing is taken from single lines: what a prune removes depends on all that the script
  // copies, so the whole rule works from script.prune in End.
  void Look(const CheckedScript&, const CheckedLine&, Findings&) override {}
  void End(const CheckedScript& script, Findings& findings) override {
    const PruneFacts& prune = script.prune;
    // Zero means that no line turns the prune on.
    if (!prune.line) return;
    for (const std::string& refused : prune.refused)
      findings.Error(prune.line, "prune refuses the Destination " + refused + ", so the run fails and removes nothing",
                     "give the mirror a Destination folder of its own, or remove the prune line");
    // One refused Destination stops the prune for all, so a note on what would be taken away would
    // contradict the error just given.
    if (!prune.refused.empty()) return;
    for (const PruneFacts::KeptWhole& kept : prune.kept_whole)
      findings.Error(prune.line, "prune removes nothing from " + kept.text + ", so the run fails this line",
                     kept.limit ? "lumarixc -n lists each file it would remove: look at them first"
                                : "correct the Source folder or the line, or remove the line");
    // If folders were kept whole and nothing else would go, the errors have said it all, and
    // "would take nothing away" would hide the reason. With some removals left the note still
    // follows, for the other folders.
    if (!prune.kept_whole.empty() && prune.removals == 0) return;
    // prune.first holds only the first paths while removals counts all of them. With 5 removals
    // and 3 paths the text reads "a, b, c, ..."; when all are listed no dots are added.
    std::string first;
    for (const std::string& path : prune.first) first += (first.empty() ? "" : ", ") + path;
    if (prune.removals > prune.first.size()) first += ", ...";
    findings.Note(prune.line,
                  prune.removals == 0
                      ? std::string("prune would take nothing away now")
                      : "prune would take away " + std::to_string(prune.removals) +
                            (prune.removals == 1 ? " file or folder" : " files and folders") + " now: " + first,
                  "a run with no failure takes them into the Recycle Bin; lumarixc -n lists each one");
  }
};

// --- Text blocks -------------------------------------------------------------------------------------------

void SkippedBlockLine(const CheckedLine& line, Findings& findings) {
  // Expects a line of kind CommentOrBlank inside a block. That is why the last branch needs no
  // test: what is neither blank nor begins with "#" can only be the "//" form. The empty case
  // comes first, so text[0] is never read from an empty text.
  const std::string_view text = Trim(line.text);
  if (text.empty())
    findings.Warning(line.number, "this blank line inside the text block is skipped: a text block writes no empty lines",
                     "leave it out, or copy a file that needs empty lines with a Copy line");
  else if (text[0] == '#')
    findings.Warning(line.number,
                     "this line inside the text block begins with \"#\", so it is skipped as a comment and not written",
                     "copy a file that needs such lines with a Copy line instead");
  else
    findings.Warning(line.number,
                     "this line inside the text block begins with \"//\" and a blank, so it is skipped as a comment",
                     "write //text, with no blank after the slashes, to keep it, or copy the file with a Copy line");
}

// A text block's name written as a whole path ("c:\\temp\\a.txt", "\\temp\\a.txt") as a name inside the
// destination ("temp\\a.txt"), which is where a text block's file always goes; empty when no colon is left out
// that way.
std::string NameInsideDestination(std::string_view name) {
  // "c:\temp\a.txt" loses "c:" and then its leading backslashes, leaving "temp\a.txt". "c:" alone
  // leaves nothing, and "c:\a:b" still has a colon, so both give an empty result and TextFilePath
  // falls back to its general advice.
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  while (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  if (name.empty() || name.find(':') != std::string_view::npos) return {};
  return std::string(name);
}

// Judges the name alone, at the [TextBegin] line, before the destination is known; TextFilePath
// judges the whole path later. A name that names no file gets just that error, not also a note on
// how it would be spelt.
void TextBlockName(const CheckedLine& line, Findings& findings) {
  const BlockName& block = line.block;
  if (block.names_no_file)
    findings.Error(line.number, "the block names no file: the run stops at its [TextEnd] with \"Cannot create file\"",
                   "write the file's name after [TextBegin]");
  else if (!block.unchanged && block.text.find(':') == std::string::npos)  // a colon is said by TextFilePath
    findings.Note(line.number, "the file is written as " + Shown(block.text) + " (a safe lower-case name)",
                  "write [TextBegin] " + Shown(block.text) + " to name it as it is written");
  if (block.climbs_out)
    findings.Warning(line.number, Shown(block.text) + " reaches outside the destination folder with \"..\"",
                     "name a file inside the destination");
}

// At "[TextEnd]", the text file's whole path, in the destination as resolved there: a name the system refuses
// or takes for a device stops the run, as any text file that cannot be made does. Said on the block's
// "[TextBegin]" line.
void TextFilePath(const CheckedLine& end, Findings& findings) {
  // The argument is the [TextEnd] line, whose dest_folder is the one the run uses: a Destination
  // set after [TextBegin] would count. The finding still goes to block_begin, since the name to be
  // corrected is there.
  const BlockName& block = end.block;
  if (block.names_no_file) return;  // said by TextBlockName
  // For a block marked too_long no path is joined and TargetNameFault is not asked; the fault is
  // already known.
  const std::string path = block.too_long ? std::string() : std::string(end.dest_folder) + block.text;
  const NameFault fault = block.too_long ? NameFault::kTooLong : TargetNameFault(path);
  if (fault == NameFault::kNone) return;
  const char* why = fault == NameFault::kTooLong  ? "is longer than the system's 32,767 characters"
                    : fault == NameFault::kDevice ? "names a device, not a file"
                    : fault == NameFault::kColon  ? "holds a colon elsewhere than after a drive letter"
                                                  : "holds a character that no file name may hold (< > \" | ? * or a "
                                                    "control character)";
  const std::string shown = block.too_long ? Shown(end.dest_folder) + block.text : ShortenMiddle(path, 240);
  // Only a colon suggests that a whole path was written where a name belongs. For the other faults
  // inside stays empty, and the fix asks for another name or folder.
  const std::string inside = fault == NameFault::kColon ? NameInsideDestination(block.text) : std::string();
  findings.Error(end.block_begin,
                 "the text file " + shown + " " + why + ": the run stops at [TextEnd] with \"Cannot create file\"",
                 fault == NameFault::kTooLong ? "shorten the Destination folder or the file's name"
                 : !inside.empty()
                     ? "a text block's file always goes into the destination folder: name it there, such as "
                       "[TextBegin] " + Shown(inside)
                     : "give the file another name, or correct the Destination folder");
}

class TextBlocks : public CheckRule {
 public:
  TextBlocks() : CheckRule("text blocks", false) {}
  void Look(const CheckedScript&, const CheckedLine& line, Findings& findings) override {
    // For a header line this is the section it interrupts, so it tells whether a block was still
    // taking lines when the header came.
    const bool collecting = line.section == Section::kText;
    // meant also covers misspelt headers, which Headers reports. A misspelt [TextEnd] therefore
    // clears open_ here, and End does not add a second error for the same slip.
    switch (line.meant) {
      case LineKind::TextBeginHeader:
        if (collecting)
          findings.Warning(line.number,
                           "a text block is already open since line " + std::to_string(open_) +
                               ": its name is replaced by this one, and the lines of both go into " +
                               Shown(line.block.text),
                           "end the block of line " + std::to_string(open_) + " with [TextEnd] before this line");
        // Set after the warning, which needs the line of the earlier block. cut_ is left alone:
        // lines of an interrupted block are still waiting, and the next [TextEnd] must tell where
        // they go.
        open_ = line.number;
        TextBlockName(line, findings);
        break;
      case LineKind::TextEndHeader:
        if (cut_)
          findings.Warning(cut_,
                           "the text block of line " + std::to_string(cut_block_) +
                               " is not ended before this header: its lines wait for the [TextEnd] of line " +
                               std::to_string(line.number) + ", and go into that block's file",
                           "add [TextEnd] before this line");
        // open_ is tested in both cases, so a [TextEnd] without a [TextBegin] gives neither
        // finding. The path is judged only when there are lines to write, because an empty block
        // makes no file that could fail.
        if (open_ && !line.block_lines)
          findings.Warning(open_, "the text block holds no lines that are written, so no file is written",
                           "add its lines, or remove the block");
        if (open_ && line.block_lines) TextFilePath(line, findings);
        // Everything ends with the block, the interruption too; a cut_ left standing would be
        // reported again at the next [TextEnd].
        open_ = cut_ = cut_block_ = 0;
        break;
      case LineKind::RemHeader:
      case LineKind::SetupHeader:
      case LineKind::CopyHeader:
        // Only the first interruption is kept, since that is where [TextEnd] is missing. The comma
        // joins both assignments under the one condition: cut_ and cut_block_ must be set
        // together.
        if (collecting && !cut_) cut_ = line.number, cut_block_ = open_;
        break;
      default:
        if (collecting && line.kind == LineKind::CommentOrBlank) SkippedBlockLine(line, findings);
        break;
    }
  }
  void End(const CheckedScript&, Findings& findings) override {
    if (open_)
      findings.Error(open_, "the text block is never ended by [TextEnd], so its file is never written",
                     cut_ && cut_block_ == open_ ? "add [TextEnd] before line " + std::to_string(cut_)
                                                 : std::string("add [TextEnd] after its last line"));
  }

 private:
  size_t open_ = 0;                 // the "[TextBegin]" line whose block has not been ended
  size_t cut_ = 0, cut_block_ = 0;  // a header that stopped a block's collecting before its "[TextEnd]"
};

}  // namespace

// Makes new rules on each call, owned by the caller. Many of them gather state that is never
// reset, such as said_, written_ and open_, so one set serves one script, with its lines given in
// order and End called after the last.
std::vector<std::unique_ptr<CheckRule>> MakeCheckRules() {
  std::vector<std::unique_ptr<CheckRule>> rules;
  rules.push_back(std::make_unique<LineEnds>());
  rules.push_back(std::make_unique<Encoding>());
  // Rules without state share the class LineRule and differ only in the function. Several leave a
  // case to another with the words "said by", so taking one out of this list can also silence a
  // case that a different rule passes over.
  rules.push_back(std::make_unique<LineRule>("headers that are not", Headers));
  rules.push_back(std::make_unique<OutsideSections>());
  rules.push_back(std::make_unique<LineRule>("Setup names", SetupNames));
  rules.push_back(std::make_unique<LineRule>("Setup values", SetupValues));
  rules.push_back(std::make_unique<SetupRepeats>());
  rules.push_back(std::make_unique<NoDestination>());
  rules.push_back(std::make_unique<LineRule>("Copy fields", CopyFields));
  rules.push_back(std::make_unique<LineRule>("Copy sources", CopySources));
  rules.push_back(std::make_unique<LineRule>("Copy targets", CopyTargets));
  rules.push_back(std::make_unique<SameTarget>());
  rules.push_back(std::make_unique<LineRule>("trees", Trees));
  rules.push_back(std::make_unique<Excludes>());
  rules.push_back(std::make_unique<Prune>());
  rules.push_back(std::make_unique<TextBlocks>());
  return rules;
}
