// The rules about what comes at the end of a block or of the run: text blocks, and the prune.
#include "../../lib/text.h"
#include "../fs/name_rules.h"
#include "check_rules.h"

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// What the plan run's prune did: the Destinations it refused or left whole, failing the line of prune, and
// what it would take away.
class Prune : public CheckRule {
 public:
  Prune() : CheckRule("prune", false) {}
  void Look(const CheckedScript&, const CheckedLine&, Findings&) override {}
  void End(const CheckedScript& script, Findings& findings) override {
    const size_t line = script.prune.line;
    if (!line) return;
    const RunFacts& run = *script.run;
    bool refused = false, kept_whole = false;
    const Problem* removed_nothing = nullptr;
    for (const Problem& problem : run.Outcome().report.Problems()) {
      if (problem.line != line) continue;
      if (StartsWith(problem.what, "prune refuses the Destination ")) {
        findings.Error(line, problem.Text() + ", so the run fails and removes nothing",
                       "give the mirror a Destination folder of its own, or remove the prune line");
        refused = true;
      } else if (StartsWith(problem.what, "prune removes nothing from ")) {
        findings.Error(line, problem.Text() + ", so the run fails this line",
                       StartsWith(problem.reason, "it would remove")
                           ? "lumarixc -n lists each file it would remove: look at them first"
                           : "correct the Source folder or the line, or remove the line");
        kept_whole = true;
      } else if (StartsWith(problem.what, "prune removed nothing") && !removed_nothing) {
        removed_nothing = &problem;
      }
    }
    if (refused || (kept_whole && run.Removals() == 0)) return;
    if (removed_nothing) {
      // The failures of other lines (or a stop) keep the prune from running: they are said on their lines.
      findings.Note(line, "prune would take nothing away now: " + removed_nothing->reason,
                    "correct what fails first; lumarixc -n then lists each file a prune would remove");
      return;
    }
    std::string first;
    for (const std::string& path : run.FirstRemovals()) first += (first.empty() ? "" : ", ") + path;
    if (run.Removals() > run.FirstRemovals().size()) first += ", ...";
    findings.Note(line,
                  run.Removals() == 0
                      ? std::string("prune would take nothing away now")
                      : "prune would take away " + std::to_string(run.Removals()) +
                            (run.Removals() == 1 ? " file or folder" : " files and folders") + " now: " + first,
                  "a run with no failure takes them into the Recycle Bin; lumarixc -n lists each one");
  }
};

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

// A text block's name written as a whole path ("c:\\temp\\a.txt", "\\temp\\a.txt") as a name inside the
// destination ("temp\\a.txt"), which is where a text block's file always goes; empty when no colon is left out
// that way.
std::string NameInsideDestination(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  while (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  if (name.empty() || name.find(':') != std::string_view::npos) return {};
  return std::string(name);
}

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

// At "[TextEnd]" where the plan run stops: the text file that cannot be made, said on the block's
// "[TextBegin]" line. A name the system refuses or takes for a device is told by what is wrong with it; any
// other cause in the run's words.
void TextFilePath(const CheckedScript& script, const CheckedLine& end, const RunLineFacts* begin,
                  Findings& findings) {
  const BlockName& block = end.block;
  if (block.names_no_file) return;  // said by TextBlockName
  const std::string path = block.too_long ? std::string() : std::string(end.dest_folder) + block.text;
  const NameFault fault = block.too_long ? NameFault::kTooLong : TargetNameFault(path);
  if (fault == NameFault::kNone) {
    // The failure that led to it first, when the run met one (a folder that cannot be made).
    const Problem* failure = nullptr;
    if (begin)
      for (const Problem* problem : begin->problems)
        if (!failure && problem->IsError()) failure = problem;
    findings.Error(end.block_begin,
                   (failure ? failure->Text() + ", so " : std::string()) + "the run stops at [TextEnd]: " +
                       *script.run->Outcome().stop,
                   "remove or rename what stands in the way, or correct the Destination folder or the name");
    return;
  }
  const char* why = fault == NameFault::kTooLong  ? "is longer than the system's 32,767 characters"
                    : fault == NameFault::kDevice ? "names a device, not a file"
                    : fault == NameFault::kColon  ? "holds a colon elsewhere than after a drive letter"
                                                  : "holds a character that no file name may hold (< > \" | ? * or a "
                                                    "control character)";
  const std::string shown = block.too_long ? Shown(end.dest_folder) + block.text : ShortenMiddle(path, 240);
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
  void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) override {
    const bool collecting = line.section == Section::kText;
    switch (line.meant) {
      case LineKind::TextBeginHeader:
        if (collecting)
          findings.Warning(line.number,
                           "a text block is already open since line " + std::to_string(open_) +
                               ": its name is replaced by this one, and the lines of both go into " +
                               Shown(line.block.text),
                           "end the block of line " + std::to_string(open_) + " with [TextEnd] before this line");
        open_ = line.number;
        open_run_ = line.run;
        TextBlockName(line, findings);
        break;
      case LineKind::TextEndHeader:
        if (cut_)
          findings.Warning(cut_,
                           "the text block of line " + std::to_string(cut_block_) +
                               " is not ended before this header: its lines wait for the [TextEnd] of line " +
                               std::to_string(line.number) + ", and go into that block's file",
                           "add [TextEnd] before this line");
        if (open_ && !line.block_lines)
          findings.Warning(open_, "the text block holds no lines that are written, so no file is written",
                           "add its lines, or remove the block");
        if (open_ && line.block_lines && script.run->StopLine() == line.number)
          TextFilePath(script, line, open_run_, findings);
        open_ = cut_ = cut_block_ = 0;
        break;
      case LineKind::RemHeader:
      case LineKind::SetupHeader:
      case LineKind::CopyHeader:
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
  const RunLineFacts* open_run_ = nullptr;  // what the plan run did on that line
  size_t cut_ = 0, cut_block_ = 0;  // a header that stopped a block's collecting before its "[TextEnd]"
};

}  // namespace

void AddBlockRules(CheckRules& rules) {
  rules.push_back(std::make_unique<Prune>());
  rules.push_back(std::make_unique<TextBlocks>());
}
