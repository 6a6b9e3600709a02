// The traps a check looks for, one rule each. A new trap is one function and one entry in CheckRules.
#include <map>
#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "check_script.h"

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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
  switch (section) {
    case Section::kSetup: return "a Setup line";
    case Section::kCopy: return "a Copy line";
    case Section::kText: return "a line of the text block";
    default: return "an ignored line";
  }
}

bool IsHeader(LineKind kind) { return kind != LineKind::Other && kind != LineKind::CommentOrBlank; }

std::string_view FileNamePart(std::string_view path) { return path.substr(Utf8FolderPart(path).size()); }

// True when a relative path climbs with a ".." component.
bool ClimbsOut(std::string_view path) {
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// A folder from the Setup values that does not depend on the current folder: "X:\..." or "\\server\...".
bool IsFullPath(std::string_view folder) {
  return (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') || folder.substr(0, 2) == "\\\\";
}

// --- Line ends and encoding -------------------------------------------------------------------------

void LineEnds(const CheckedScript& script, Findings& findings) {
  const bool one_line = script.lines.size() == 1 && script.lines[0].text.find('\n') != std::string::npos;
  if (one_line)
    findings.Error(1, "the lines end in LF alone, so the whole script is one line and does nothing",
                   "save the script with Windows line ends (CR LF)");
  else
    for (const CheckedLine& line : script.lines)
      if (line.text.find('\n') != std::string::npos)
        findings.Warning(line.number,
                         "this line holds an LF alone, which ends no line: the text after it belongs to this line",
                         "end every line with CR LF (Windows line ends)");
  if (script.ctrl_z_line)
    findings.Warning(script.ctrl_z_line, "a Ctrl+Z ends the script here: the text after it is never read",
                     "remove the Ctrl+Z character (byte 1A)");
}

// Which reading the script got, when it matters: when it holds a byte outside ASCII. And each line whose
// bytes are not UTF-8 in a script read as UTF-8 (only the byte-order mark makes such a script UTF-8): an
// error where the run reads a name from it, a note for a line of a text block, which the run writes as its
// bytes; a line the run passes over does nothing either way.
void Encoding(const CheckedScript& script, Findings& findings) {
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
  for (const CheckedLine& line : script.lines) {
    if (!line.not_utf8) continue;
    const bool content = line.meant == LineKind::Other && !line.unknown_header;
    if (line.kind == LineKind::TextBeginHeader || line.meant == LineKind::TextBeginHeader ||
        (content && (line.section == Section::kSetup || line.section == Section::kCopy)))
      findings.Error(line.number,
                     "the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's "
                     "byte-order mark says it is UTF-8: a name in it names no file",
                     "save the script as UTF-8 again, or retype the line");
    else if (content && line.section == Section::kText && line.kind == LineKind::Other)
      findings.Note(line.number,
                    "the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's "
                    "byte-order mark says it is UTF-8: the text file receives them as they are",
                    "nothing to do if the bytes are meant; else save the script as UTF-8 again, or retype the line");
  }
}

// --- Headers and sections -----------------------------------------------------------------------------

void Headers(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (line.unknown_header)
      findings.Error(line.number,
                     Quoted(Trim(line.text)) + " is not a header the run knows, so it is " + ReadAs(line.section),
                     "use one of [Setup], [Copy], [TextBegin] NAME, [TextEnd] and [REM]");
    if (line.kind != LineKind::Other || !IsHeader(line.meant)) continue;
    std::string header = HeaderText(line.meant);
    if (line.meant == LineKind::TextBeginHeader && !line.name_field.empty()) header += " " + line.name_field;
    findings.Error(line.number,
                   Quoted(line.text) + " is not a header (a header stands at the start of its line, spelt "
                                       "exactly, with nothing after it), so it is " +
                       ReadAs(line.section),
                   "write " + header);
  }
}

void OutsideSections(const CheckedScript& script, Findings& findings) {
  size_t first = 0, last = 0, count = 0;
  bool after_text_end = false;
  auto report = [&] {
    if (!count) return;
    std::string what = count == 1 ? "this line stands outside any section and is ignored"
                                  : std::to_string(count) + " lines from here to line " + std::to_string(last) +
                                        " stand outside any section and are ignored";
    findings.Warning(first, what,
                     after_text_end ? "lines after [TextEnd] need a header of their own: put [Copy] (or the header "
                                      "meant) before this line"
                                    : "put the header meant, such as [Setup] or [Copy], before this line, or make "
                                      "the lines comments with #");
    count = 0;
  };
  for (const CheckedLine& line : script.lines) {
    if (IsHeader(line.meant)) {
      report();
      after_text_end = line.meant == LineKind::TextEndHeader;
      continue;
    }
    if (!line.IsContent() || line.section != Section::kNone) continue;
    if (!count++) first = line.number;
    last = line.number;
  }
  report();
}

// --- Setup ----------------------------------------------------------------------------------------------

void SetupNames(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (line.section != Section::kSetup || !line.IsContent()) continue;
    const SetupLine parsed = ParseSetupLine(line.text);
    if (parsed.name.empty()) continue;
    const std::string meant = MeantSetupName(parsed.name);
    const std::string_view trimmed = Trim(parsed.name);
    const bool known = SameTextIgnoreCase(meant, std::string(trimmed));
    if (known && trimmed.size() == parsed.name.size()) continue;
    if (known)
      findings.Warning(line.number,
                       "the name " + Quoted(parsed.name) + " holds blanks, so it is not " + meant +
                           " and the line sets nothing the run reads",
                       "write " + meant + "=" + std::string(Trim(parsed.value)) + ", with no blanks around \"=\"");
    else if (meant != trimmed)
      findings.Warning(line.number, "no Setup value is named " + Quoted(trimmed) + ", so the line sets nothing the run reads",
                       "write " + meant + "=");
  }
}

void SetupValues(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (line.section != Section::kSetup || !line.IsContent()) continue;
    const SetupLine parsed = ParseSetupLine(line.text);
    const std::string name(parsed.name);
    const std::string meant = MeantSetupName(name);
    if (name.empty() || !SameTextIgnoreCase(meant, name)) continue;  // not a known name: said by SetupNames
    const std::string_view value = Trim(parsed.value);
    if (value.size() != parsed.value.size() && !value.empty())
      findings.Warning(line.number,
                       "the value " + Quoted(parsed.value) + " has blanks at its start or end, and they belong to it",
                       "write " + name + "=" + std::string(value));
    const std::string lower = AsciiLower(value);
    if (meant == "explorer" && (lower == "no" || lower == "0" || lower == "false" || lower == "off"))
      findings.Warning(line.number,
                       name + "=" + std::string(value) + " still opens a file manager: any value that is not empty does",
                       "remove the line (or leave the value empty) to open none");
    if (meant == "update" && !value.empty() && lower != "yes" && lower != "1" && lower != "true")
      findings.Warning(line.number, name + "=" + std::string(value) + " is ignored: only yes, 1 or true turn it on",
                       "write " + name + "=yes, or remove the line");
    if ((meant == "Source" || meant == "Destination") && !value.empty() &&
        !IsFullPath(ReplaceChar('/', '\\', std::string(value))))
      findings.Note(line.number,
                    Quoted(value) + " is a relative folder: it is taken from the current folder, so the run "
                                    "depends on where it is started",
                    "give a full path (such as d:\\work\\site) if the script may run from elsewhere");
  }
}

void SetupRepeats(const CheckedScript& script, Findings& findings) {
  std::map<std::string, size_t> unused;  // a known name and the line that set it, while no line has used it
  for (const CheckedLine& line : script.lines) {
    if (line.resolves) {
      // Copy lines and "[TextEnd]" use the folders and update; explorer is read at the end of the run.
      for (const char* name : {"Source", "Destination", "update"}) unused.erase(name);
      continue;
    }
    if (line.section != Section::kSetup || !line.IsContent()) continue;
    const SetupLine parsed = ParseSetupLine(line.text);
    if (parsed.name.empty()) continue;
    const std::string meant = MeantSetupName(parsed.name);
    bool known = false;
    for (const char* name : kSetupNames) known |= meant == name;
    if (!known) continue;
    auto earlier = unused.find(meant);
    if (earlier != unused.end())
      findings.Warning(line.number,
                       meant + " is set again, so the value of line " + std::to_string(earlier->second) +
                           " is never used",
                       "remove one of the two lines");
    unused[meant] = line.number;
  }
}

void NoDestination(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (!line.resolves || line.has_destination) continue;
    findings.Note(1,
                  "the script names no Destination, so " +
                      (script.fallback_folder.empty()
                           ? std::string("the window's destination folder is used, or c:\\temp\\lumarix\\ when "
                                         "that is empty")
                           : "the folder " + script.fallback_folder + " is used") +
                      " (first on line " + std::to_string(line.number) + ")",
                  "add Destination=FOLDER under [Setup] if the script has a place of its own");
    return;
  }
}

// --- Copy lines ------------------------------------------------------------------------------------------

bool IsCopyLine(const CheckedLine& line) { return line.section == Section::kCopy && line.IsContent(); }

void CopyFields(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (!IsCopyLine(line)) continue;
    const std::string text = ReplaceChar('/', '\\', line.text);
    if (line.copy.source.empty()) {
      findings.Error(line.number, "the line begins with a blank, so it names no source file and copies nothing",
                     "remove the blanks at the start of the line");
      continue;
    }
    // The fields cut at every blank: the first two count, the rest is ignored.
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      const size_t blank = text.find(' ', start);
      fields.push_back(std::string_view(text).substr(start, blank == std::string::npos ? blank : blank - start));
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
    std::string later;
    for (size_t i = 2; i < fields.size(); ++i)
      if (!Trim(fields[i]).empty()) later += (later.empty() ? "" : " ") + std::string(Trim(fields[i]));
    const std::string second(Trim(ExtractField(text, 2, ' ')));
    if (second.empty() && !later.empty())
      findings.Warning(line.number,
                       "two blanks follow " + line.copy.source + ", so the target field is empty: the file is copied "
                           "to " + line.copy.source + ", and " + Quoted(later) + " is ignored",
                       "separate the source and the target with one blank");
    else if (!later.empty())
      findings.Warning(line.number,
                       "the line has more than two fields: " + Quoted(later) + " after the target " + second +
                           " is ignored",
                       "a Copy line is SOURCE or SOURCE TARGET with one blank between; put comments on lines of "
                       "their own, and match a name with blanks by a pattern such as my?file.htm");
  }
}

void CopySources(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (!IsCopyLine(line) || line.copy.source.empty()) continue;
    const std::string& source = line.copy.source;
    const CopyFacts& facts = line.facts;
    if (facts.problem == CopyFacts::kTooLong) continue;  // said by CopyTargets
    if (facts.pattern) {
      if (facts.matches.empty())
        findings.Warning(line.number,
                         "no file matches " + line.source_folder + source + " now" +
                             (facts.hidden_matches ? " (only hidden or system files, which a pattern passes over)"
                                                   : ""),
                         "correct the pattern or the Source folder, or remove the line");
      continue;
    }
    switch (facts.problem) {
      case CopyFacts::kNone: break;
      case CopyFacts::kMissing:
        findings.Error(line.number, source + " does not exist in " + line.source_folder,
                       source.find('=') != std::string::npos
                           ? "this looks like a Setup line: put it under [Setup]"
                           : "correct the name or the Source folder, or add the file");
        break;
      case CopyFacts::kFolder:
        findings.Error(line.number, source + " is a folder in " + line.source_folder + ", and a Copy line copies files",
                       "copy the folder's files with a pattern: " + source + "\\*");
        break;
      case CopyFacts::kUnreadable:
        findings.Error(line.number, "cannot look at " + line.source_folder + source + ": " + facts.error_text,
                       "make the file readable, or correct the name");
        break;
      case CopyFacts::kTooLong: break;  // said by CopyTargets
    }
  }
}

// A path too long, or a target that a run refuses before it touches anything (name_rules.h), with the run's
// own reason.
void RefusedTarget(const CheckedLine& line, Findings& findings) {
  const CopyFacts& facts = line.facts;
  if (facts.problem == CopyFacts::kTooLong) {
    findings.Error(line.number,
                   "the path " + facts.too_long + " is longer than the system's 32,767 characters: " + facts.error_text,
                   "shorten the Source or Destination folder, or the names on the line");
    return;
  }
  if (facts.refused_target.empty()) return;
  // A single file's target as the line names it; a pattern's as a match makes it.
  const std::string target = facts.pattern ? facts.refused_target : line.copy.dest;
  if (facts.same_file)
    findings.Error(line.number, "copying " + facts.refused_source + " onto " + facts.refused_target + " fails: " +
                                    kSameFileReason,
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

void CopyTargets(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (!IsCopyLine(line) || line.copy.source.empty()) continue;
    const std::string& dest = line.copy.dest;
    const std::string_view last = FileNamePart(dest);
    if (line.facts.pattern && dest != line.copy.source && !last.empty() &&
        last.find_first_of("*?") == std::string_view::npos)
      findings.Warning(line.number,
                       "of a pattern's target only its folder counts: " + std::string(last) +
                           " is ignored, and the files go to " + Utf8FolderPart(line.dest_folder + dest),
                       "write " + dest + "\\ to copy them into the folder " + std::string(last));
    if (ClimbsOut(dest))
      findings.Warning(line.number, "the target " + dest + " reaches outside the destination folder with \"..\"",
                       "name a target inside the destination, or change Destination");
    RefusedTarget(line, findings);
  }
}

void SameTarget(const CheckedScript& script, Findings& findings) {
  struct Writer { size_t line; std::string source; };
  std::map<std::string, Writer> written;  // the target, lower-cased, and the first line that writes it
  auto write = [&](const CheckedLine& line, const std::string& source, const std::string& target) {
    auto [at, added] = written.try_emplace(LowerCaseUtf8(target), Writer{line.number, source});
    if (added || at->second.line == line.number || LowerCaseUtf8(at->second.source) == LowerCaseUtf8(source))
      return false;
    findings.Warning(line.number,
                     target + " is written again: line " + std::to_string(at->second.line) +
                         " writes it too, and the later file replaces the earlier",
                     "remove one of the lines, or give one of them another target");
    at->second = Writer{line.number, source};
    return true;
  };
  // Only what a run writes counts: not a target it refuses (name_rules.h).
  for (const CheckedLine& line : script.lines) {
    if (line.meant == LineKind::TextEndHeader && line.block_lines && !line.block_name.empty()) {
      const std::string path = line.dest_folder + line.block_name;
      if (TargetNameFault(path) == NameFault::kNone)
        write(line, "text block of line " + std::to_string(line.block_begin), path);
      continue;
    }
    if (!IsCopyLine(line) || line.copy.source.empty()) continue;
    if (!line.facts.pattern) {
      if (line.facts.problem == CopyFacts::kNone && line.facts.refused_target.empty())
        write(line, line.source_folder + line.copy.source, line.dest_folder + line.copy.dest);
      continue;
    }
    const std::string from = line.source_folder + Utf8FolderPart(line.copy.source);
    const std::string to = Utf8FolderPart(line.dest_folder + line.copy.dest);
    for (const std::string& name : line.facts.matches)
      if (TargetNameFault(to + name) == NameFault::kNone && write(line, from + name, to + name)) break;  // one a line
  }
}

// --- Text blocks -------------------------------------------------------------------------------------------

void SkippedBlockLine(const CheckedLine& line, Findings& findings) {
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

void TextBlockName(const CheckedLine& line, Findings& findings) {
  // A name too long to be a path is quoted by its ends.
  const std::string name = ShortenMiddle(line.block_name, 240);
  if (line.block_name.empty() || Utf8EndsWithBackslash(line.block_name))
    findings.Error(line.number, "the block names no file: the run stops at its [TextEnd] with \"Cannot create file\"",
                   "write the file's name after [TextBegin]");
  else if (line.block_name != line.name_field)
    findings.Note(line.number, "the file is written as " + name + " (a safe lower-case name)",
                  "write [TextBegin] " + name + " to name it as it is written");
  if (ClimbsOut(line.block_name))
    findings.Warning(line.number, name + " reaches outside the destination folder with \"..\"",
                     "name a file inside the destination");
}

// At "[TextEnd]", the text file's whole path, in the destination as resolved there: a name the system refuses
// or takes for a device stops the run, as any text file that cannot be made does. Said on the block's
// "[TextBegin]" line.
void TextFilePath(const CheckedLine& end, Findings& findings) {
  if (end.block_name.empty() || Utf8EndsWithBackslash(end.block_name)) return;  // said by TextBlockName
  const std::string path = end.dest_folder + end.block_name;
  const NameFault fault = TargetNameFault(path);
  if (fault == NameFault::kNone) return;
  const char* why = fault == NameFault::kTooLong  ? "is longer than the system's 32,767 characters"
                    : fault == NameFault::kDevice ? "names a device, not a file"
                    : fault == NameFault::kColon  ? "holds a colon elsewhere than after a drive letter"
                                                  : "holds a character that no file name may hold (< > \" | ? * or a "
                                                    "control character)";
  findings.Error(end.block_begin,
                 "the text file " + ShortenMiddle(path, 240) + " " + why +
                     ": the run stops at [TextEnd] with \"Cannot create file\"",
                 fault == NameFault::kTooLong ? "shorten the Destination folder or the file's name"
                                              : "give the file another name, or correct the Destination folder");
}

void TextBlocks(const CheckedScript& script, Findings& findings) {
  size_t open = 0;                // the "[TextBegin]" line whose block has not been ended
  size_t cut = 0, cut_block = 0;  // a header that stopped a block's collecting before its "[TextEnd]"
  for (const CheckedLine& line : script.lines) {
    const bool collecting = line.section == Section::kText;
    switch (line.meant) {
      case LineKind::TextBeginHeader:
        if (collecting)
          findings.Warning(line.number,
                           "a text block is already open since line " + std::to_string(open) +
                               ": its name is replaced by this one, and the lines of both go into " + line.block_name,
                           "end the block of line " + std::to_string(open) + " with [TextEnd] before this line");
        open = line.number;
        TextBlockName(line, findings);
        break;
      case LineKind::TextEndHeader:
        if (cut)
          findings.Warning(cut,
                           "the text block of line " + std::to_string(cut_block) +
                               " is not ended before this header: its lines wait for the [TextEnd] of line " +
                               std::to_string(line.number) + ", and go into that block's file",
                           "add [TextEnd] before this line");
        if (open && !line.block_lines)
          findings.Warning(open, "the text block holds no lines that are written, so no file is written",
                           "add its lines, or remove the block");
        if (open && line.block_lines) TextFilePath(line, findings);
        open = cut = cut_block = 0;
        break;
      case LineKind::RemHeader:
      case LineKind::SetupHeader:
      case LineKind::CopyHeader:
        if (collecting && !cut) cut = line.number, cut_block = open;
        break;
      default:
        if (collecting && line.kind == LineKind::CommentOrBlank) SkippedBlockLine(line, findings);
        break;
    }
  }
  if (open)
    findings.Error(open, "the text block is never ended by [TextEnd], so its file is never written",
                   cut && cut_block == open ? "add [TextEnd] before line " + std::to_string(cut)
                                            : std::string("add [TextEnd] after its last line"));
}

}  // namespace

const std::vector<CheckRule>& CheckRules() {
  static const std::vector<CheckRule> rules = {
      {"line ends", LineEnds, true},
      {"encoding", Encoding, true},
      {"headers that are not", Headers, false},
      {"lines outside any section", OutsideSections, false},
      {"Setup names", SetupNames, false},
      {"Setup values", SetupValues, false},
      {"a Setup name given twice", SetupRepeats, false},
      {"no Destination", NoDestination, false},
      {"Copy fields", CopyFields, false},
      {"Copy sources", CopySources, false},
      {"Copy targets", CopyTargets, false},
      {"two lines, one target", SameTarget, false},
      {"text blocks", TextBlocks, false},
  };
  return rules;
}
