/*
 * Sorts script lines into kinds, comments before headers, and splits their fields; headers must
 * match exactly, case included, except that a [TextBegin] line may go on with the text from which
 * TextBlockFileName makes a file name.
 */
#include "script_line.h"

#include "../lib/text.h"

namespace {
constexpr std::string_view kTextBegin = "[TextBegin]";
}

bool IsCommentOrBlank(std::string_view line) {
  // The second Trim makes "// note" a comment, by way of "// " to "//", while "//note" gives "//n"
  // and is not one.
  std::string_view head = Trim(Trim(line).substr(0, 3));
  return head.empty() || head[0] == '#' || head == "//";
}

LineKind ClassifyLine(std::string_view line) {
  if (IsCommentOrBlank(line)) return LineKind::CommentOrBlank;
  if (line == "[REM]") return LineKind::RemHeader;
  if (line == "[Setup]") return LineKind::SetupHeader;
  if (line == "[Copy]") return LineKind::CopyHeader;
  if (line.substr(0, kTextBegin.size()) == kTextBegin) return LineKind::TextBeginHeader;
  if (line == "[TextEnd]") return LineKind::TextEndHeader;
  return LineKind::Other;
}

SetupLine ParseSetupLine(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {{}, line};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

CopyLine ParseCopyLine(std::string_view line) {
  std::string text = ReplaceChar('/', '\\', std::string(line));
  CopyLine fields;
  fields.source = std::string(Trim(ExtractField(text, 1, ' ')));
  fields.dest = std::string(Trim(ExtractField(text, 2, ' ')));
  if (fields.dest.empty()) fields.dest = fields.source;
  return fields;
}

std::string TextBlockFileName(std::string_view line) {
  // substr throws when its start lies past the end, so a line shorter than the marker gives an
  // empty rest instead.
  std::string_view rest = line.size() > kTextBegin.size() ? line.substr(kTextBegin.size()) : std::string_view();
  return MakeFileName(ReplaceChar('/', '\\', std::string(Trim(rest))));
}
