#include "script_line.h"

#include "../../lib/text.h"

namespace {
constexpr std::string_view kTextBegin = "[TextBegin]";
}

bool IsCommentOrBlank(std::string_view line) {
  // The first three characters of the trimmed line, trimmed again, looked at in place: past the leading
  // bytes up to 0x20, a "#", or "//" followed by the line's end or by a byte up to 0x20.
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && static_cast<unsigned char>(line[i]) <= 0x20) ++i;
  if (i == n || line[i] == '#') return true;
  return line[i] == '/' && i + 1 < n && line[i + 1] == '/' &&
         (i + 2 == n || static_cast<unsigned char>(line[i + 2]) <= 0x20);
}

LineKind ClassifyLine(std::string_view line) {
  if (IsCommentOrBlank(line)) return LineKind::CommentOrBlank;
  if (line[0] != '[') return LineKind::Other;  // every header begins with "["; line is not empty here
  if (line == "[REM]") return LineKind::RemHeader;
  if (line == "[Setup]") return LineKind::SetupHeader;
  if (line == "[Copy]") return LineKind::CopyHeader;
  if (line.substr(0, kTextBegin.size()) == kTextBegin) return LineKind::TextBeginHeader;
  if (line == "[TextEnd]") return LineKind::TextEndHeader;
  return LineKind::Other;
}

bool LongLineMatters(std::string_view head, Section section) {
  // First bytes shorter than "[TextBegin]" could read as a header that the whole line is not, or be the
  // start of "[TextBegin]".
  if (head.size() < kTextBegin.size()) return true;
  size_t i = 0;
  const size_t n = head.size();
  while (i < n && static_cast<unsigned char>(head[i]) <= 0x20) ++i;
  // The comment test looks at three characters from the first non-blank one; they must be at hand.
  const bool decided = i < n && (head[i] != '/' || i + 2 < n);
  if (!decided) return true;
  if (IsCommentOrBlank(head)) return false;
  if (section == Section::kSetup || section == Section::kCopy || section == Section::kText) return true;
  return head.substr(0, kTextBegin.size()) == kTextBegin;
}

Section SectionAfter(LineKind kind, Section section) {
  switch (kind) {
    case LineKind::RemHeader: return Section::kRem;
    case LineKind::SetupHeader: return Section::kSetup;
    case LineKind::CopyHeader: return Section::kCopy;
    case LineKind::TextBeginHeader: return Section::kText;
    case LineKind::TextEndHeader: return Section::kNone;
    case LineKind::CommentOrBlank:
    case LineKind::Other: break;
  }
  return section;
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

std::string TextBlockName(std::string_view line) {
  std::string_view rest = line.size() > kTextBegin.size() ? line.substr(kTextBegin.size()) : std::string_view();
  return ReplaceChar('/', '\\', std::string(Trim(rest)));
}

std::string TextBlockFileName(std::string_view line) { return MakeFileName(TextBlockName(line)); }
