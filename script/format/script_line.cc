#include "script_line.h"

#include <algorithm>
#include <cstddef>

#include "../../lib/text.h"
#include "setup_values.h"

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
  if (section == Section::kSetup && head.substr(0, kTextBegin.size()) != kTextBegin) {
    // A Setup line sets a value that a run reads only when its name is one of kSetupNames, trimmed or not:
    // a name that weighs more than any of them, as far as the first bytes show it, sets nothing.
    const std::string_view name = head.substr(0, FindEitherByte(head, '=', '='));
    return WeighedName(Trim(name)).has_value();
  }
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
  const size_t eq = FindEitherByte(line, '=', '=');
  if (eq == std::string_view::npos) return {{}, line};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

CopyLineView SplitCopyLine(std::string_view line) {
  const size_t first_blank = FindEitherByte(line, ' ', ' ');
  CopyLineView fields;
  fields.source = Trim(line.substr(0, first_blank));
  if (first_blank != std::string_view::npos) {
    const std::string_view rest = line.substr(first_blank + 1);
    fields.dest_field = Trim(rest.substr(0, FindEitherByte(rest, ' ', ' ')));
  }
  return fields;
}

CopyLine ParseCopyLine(std::string_view line) {
  // The fields are cut from the line in place, and only they are copied, slashes turned on the way.
  const CopyLineView view = SplitCopyLine(line);
  CopyLine fields;
  fields.source = ReplaceChar('/', '\\', std::string(view.source));
  fields.dest_field = ReplaceChar('/', '\\', std::string(view.dest_field));
  return fields;
}

namespace {

}  // namespace

bool CopyLine::IsTree() const { return IsTreeSource(source); }

std::string TreeTargetFolder(const CopyLine& line) {
  if (line.dest_field.empty()) return ParseTreeSource(line.source).base;
  if (IsTreeSource(line.dest_field)) return ParseTreeSource(line.dest_field).base;
  return Utf8FolderPart(line.dest_field);
}

std::string TextBlockName(std::string_view line) {
  std::string_view rest = line.size() > kTextBegin.size() ? line.substr(kTextBegin.size()) : std::string_view();
  return ReplaceChar('/', '\\', std::string(Trim(rest)));
}

std::string TextBlockFileName(std::string_view line) { return MakeFileName(TextBlockName(line)); }
