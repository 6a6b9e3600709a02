// The traps a check looks for, one rule each. A new trap is one function and one entry in CheckRules.
#include <map>
#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../format/script_line.h"
#include "../fs/exclude.h"
#include "check_script.h"

namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&, which inserts in front.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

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
// bytes are not UTF-8 in a script read as UTF-8 (only the byte-order mark makes such a script UTF-8).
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
  for (const CheckedLine& line : script.lines)
    if (line.not_utf8)
      findings.Error(line.number,
                     "the line's bytes are not UTF-8 text (shown here as \xEF\xBF\xBD), though the script's "
                     "byte-order mark says it is UTF-8: a name in it names no file",
                     "save the script as UTF-8 again, or retype the line");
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
    if (meant == "prune" && !value.empty() && lower != "yes" && lower != "1" && lower != "true" && lower != "delete")
      findings.Warning(line.number,
                       name + "=" + std::string(value) + " takes nothing away: only yes, 1, true or delete turn it on",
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
      for (const char* name : {"Source", "Destination", "update", "exclude"}) unused.erase(name);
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
    for (size_t i = 2; i < fields.size(); ++i) {
      const std::string_view field = Trim(fields[i]);
      if (field.empty()) continue;
      if (!later.empty()) later += ' ';
      later += field;
    }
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
    if (facts.pattern) {
      if (!facts.tree_error.empty())
        findings.Error(line.number, "the tree " + source + " copies nothing: " + facts.tree_error,
                       "write one \"**\" after the folders the tree starts from, such as assets/**/*.jpg");
      else if (facts.matches.empty())
        findings.Warning(line.number,
                         "no file matches " + line.source_folder + source + " now" +
                             (facts.excluded         ? " (the files that match are left out by exclude)"
                              : facts.hidden_matches ? " (only hidden or system files, which a pattern passes over)"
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
    }
  }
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
    if (!line.facts.pattern && IsDeviceName(last))
      findings.Error(line.number, "the target " + dest + " names a device, not a file: nothing is written",
                     "give the target another name");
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
  for (const CheckedLine& line : script.lines) {
    if (line.meant == LineKind::TextEndHeader && line.block_lines && !line.block_name.empty()) {
      write(line, "text block of line " + std::to_string(line.block_begin), line.dest_folder + line.block_name);
      continue;
    }
    if (!IsCopyLine(line) || line.copy.source.empty()) continue;
    if (!line.facts.pattern) {
      if (line.facts.problem == CopyFacts::kNone)
        write(line, line.source_folder + line.copy.source, line.dest_folder + line.copy.dest);
      continue;
    }
    const bool tree = line.facts.tree;
    const std::string from =
        line.source_folder + (tree ? ParseTreeSource(line.copy.source).base : Utf8FolderPart(line.copy.source));
    const std::string to =
        tree ? line.dest_folder + TreeTargetFolder(line.copy) : Utf8FolderPart(line.dest_folder + line.copy.dest);
    for (const std::string& name : line.facts.matches)
      if (write(line, from + name, to + name)) break;  // one finding a line
  }
}

// --- Trees and exclude ------------------------------------------------------------------------------------

void Trees(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (!IsCopyLine(line) || !line.facts.tree || !line.facts.tree_error.empty()) continue;
    const std::string base = ParseTreeSource(line.copy.source).base;
    findings.Note(line.number,
                  "\"**\" enters every visible folder below " + line.source_folder + base +
                      ", and each file goes to its own folder below " + line.dest_folder +
                      TreeTargetFolder(line.copy),
                  "a script written when \"**\" matched as \"*\" does copied only the files of " +
                      (base.empty() ? std::string("the Source folder") : base) + " itself: write " + base +
                      "* for that");
  }
}

void Excludes(const CheckedScript& script, Findings& findings) {
  for (const CheckedLine& line : script.lines) {
    if (line.sets_exclude) {
      const ExcludeList list(Trim(ParseSetupLine(line.text).value));
      if (list.EmptyBetween())
        findings.Warning(line.number, "the value holds an empty pattern between two \";\", which leaves out nothing",
                         "remove the extra \";\"");
      for (size_t i = 0; i < line.exclude_found.size(); ++i)
        if (!line.exclude_found[i])
          findings.Warning(line.number,
                           "the exclude pattern " + Quoted(list.Patterns()[i].text) +
                               " matches nothing under the Source folder now",
                           "correct the pattern (a final / matches folders only; a / inside matches a path from the "
                           "line's folder), or remove it");
      continue;
    }
    if (!IsCopyLine(line) || line.facts.pattern || line.exclude.empty() || line.facts.problem != CopyFacts::kNone ||
        line.copy.source.empty())
      continue;
    if (ExcludeList(line.exclude).Match(line.copy.source, false) != ExcludeList::kNone)
      findings.Warning(line.number,
                       line.copy.source + " is copied, though exclude names it: exclude leaves files out of pattern "
                                          "and tree lines only",
                       "remove the line if the file is to stay out");
  }
}

void Prune(const CheckedScript& script, Findings& findings) {
  const PruneFacts& prune = script.prune;
  if (!prune.line) return;
  for (const std::string& refused : prune.refused)
    findings.Error(prune.line, "prune refuses the Destination " + refused + ", so the run fails and removes nothing",
                   "give the mirror a Destination folder of its own, or remove the prune line");
  if (!prune.refused.empty()) return;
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
  if (line.block_name.empty() || Utf8EndsWithBackslash(line.block_name))
    findings.Error(line.number, "the block names no file: the run stops at its [TextEnd] with \"Cannot create file\"",
                   "write the file's name after [TextBegin]");
  else if (IsDeviceName(FileNamePart(line.block_name)))
    findings.Error(line.number,
                   line.block_name + " names a device: the run stops at [TextEnd] with \"Cannot create file\"",
                   "give the file another name");
  else if (line.block_name != line.name_field)
    findings.Note(line.number, "the file is written as " + line.block_name + " (a safe lower-case name)",
                  "write [TextBegin] " + line.block_name + " to name it as it is written");
  if (ClimbsOut(line.block_name))
    findings.Warning(line.number, line.block_name + " reaches outside the destination folder with \"..\"",
                     "name a file inside the destination");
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
      {"trees", Trees, false},
      {"exclude", Excludes, false},
      {"prune", Prune, false},
      {"text blocks", TextBlocks, false},
  };
  return rules;
}
