// Line kinds and the Setup, Copy and "[TextBegin]" fields against the line rules. The input is taken as one
// line, and also cut at CR and LF so that whole scripts make useful seeds.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "format/script_line.h"

namespace {

using fuzz::Check;
using fuzz::CheckEqual;
using fuzz::IsTrimmed;

std::string_view TrimModel(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

// The kind table, tested in its order: comment or blank on the trimmed line's first three characters,
// trimmed again; then the headers, compared byte for byte on the raw line.
LineKind ModelKind(std::string_view line) {
  std::string_view head = TrimModel(TrimModel(line).substr(0, 3));
  if (head.empty() || head[0] == '#' || head == "//") return LineKind::CommentOrBlank;
  if (line == "[REM]") return LineKind::RemHeader;
  if (line == "[Setup]") return LineKind::SetupHeader;
  if (line == "[Copy]") return LineKind::CopyHeader;
  if (line.rfind("[TextBegin]", 0) == 0) return LineKind::TextBeginHeader;
  if (line == "[TextEnd]") return LineKind::TextEndHeader;
  return LineKind::Other;
}

const char* KindName(LineKind kind) {
  switch (kind) {
    case LineKind::CommentOrBlank: return "CommentOrBlank";
    case LineKind::RemHeader: return "RemHeader";
    case LineKind::SetupHeader: return "SetupHeader";
    case LineKind::CopyHeader: return "CopyHeader";
    case LineKind::TextBeginHeader: return "TextBeginHeader";
    case LineKind::TextEndHeader: return "TextEndHeader";
    case LineKind::Other: return "Other";
  }
  return "?";
}

void CheckKind(std::string_view line) {
  LineKind kind = ClassifyLine(line);
  CheckEqual(KindName(kind), KindName(ModelKind(line)), "the line kind follows the kind table", line);
  Check(IsCommentOrBlank(line) == (kind == LineKind::CommentOrBlank),
        "IsCommentOrBlank agrees with ClassifyLine", line);
  // Comments are decided by the first three characters of the trimmed line, so padding changes nothing.
  for (std::string_view pad : {" ", "\t", "\x01 \x20"}) {
    std::string padded = std::string(pad) + std::string(line) + std::string(pad);
    Check(IsCommentOrBlank(padded) == IsCommentOrBlank(line), "padding with blanks keeps a comment a comment",
          line);
    LineKind padded_kind = ClassifyLine(padded);
    Check(padded_kind == LineKind::CommentOrBlank || padded_kind == LineKind::Other,
          "a header with a blank before or after it is an ordinary line", line);
  }
}

void CheckSetup(std::string_view line) {
  SetupLine setup = ParseSetupLine(line);
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    Check(setup.name.empty(), "a Setup line without = has the empty name", line);
    CheckEqual(setup.value, line, "a Setup line without = is all value", line);
  } else {
    CheckEqual(std::string(setup.name) + "=" + std::string(setup.value), line, "name=value gives back the line",
               line);
    Check(setup.name.find('=') == std::string_view::npos, "the name ends at the first =", line);
  }
}

bool IsCleanField(std::string_view field) {
  return field.find('/') == std::string_view::npos && field.find(' ') == std::string_view::npos &&
         (field.empty() || (!IsTrimmed(field.front()) && !IsTrimmed(field.back())));
}

void CheckCopy(std::string_view line) {
  CopyLine copy = ParseCopyLine(line);
  Check(IsCleanField(copy.source), "the source field has no slash, no blank and nothing to trim at its ends", line);
  Check(IsCleanField(copy.Dest()), "the destination field has no slash, no blank and nothing to trim at its ends",
        line);
  // Model: slashes become backslashes; field 1 runs to the first blank, field 2 to the second; each trimmed.
  std::string text(line);
  for (char& c : text)
    if (c == '/') c = '\\';
  size_t blank = text.find(' ');
  std::string_view all(text);
  std::string_view source = all.substr(0, blank);
  std::string_view dest;
  if (blank != std::string::npos) {
    std::string_view rest = all.substr(blank + 1);
    dest = rest.substr(0, rest.find(' '));
  }
  source = TrimModel(source);
  dest = TrimModel(dest);
  if (dest.empty()) dest = source;
  CheckEqual(copy.source, source, "the source is field 1, trimmed", line);
  CheckEqual(copy.Dest(), dest, "the destination is field 2, trimmed, or the source when empty", line);
  Check(copy.IsPattern() == (copy.source.find_first_of("*?") != std::string::npos),
        "a source with * or ? is a pattern", line);
}

bool IsFileNameByte(unsigned char c) {
  return c == '!' || (c >= 0x2D && c <= 0x3A) || c == '\\' || c == '_' || (c >= 'a' && c <= 'z');
}

void CheckTextBlockName(std::string_view line) {
  std::string name = TextBlockFileName(line);
  std::string_view rest = line.size() > 11 ? line.substr(11) : std::string_view();
  std::string_view trimmed = TrimModel(rest);
  Check(name.size() == trimmed.size(), "the text block name is as long as the trimmed rest of the line", line);
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    Check(IsFileNameByte(c), "the text block name holds only bytes the file-name table yields", line);
    Check(c != ':' || (i == 1 && trimmed[1] == ':'), "a colon stays only as the drive colon", line);
    Check(c != '\\' || trimmed[i] == '\\' || trimmed[i] == '/', "a backslash comes from a slash or a backslash",
          line);
  }
}

// A line that does nothing in a section: a comment anywhere, and an ordinary line in no section or in "[REM]".
bool DoesNothing(std::string_view line, Section section) {
  LineKind kind = ModelKind(line);
  return kind == LineKind::CommentOrBlank ||
         (kind == LineKind::Other && (section == Section::kNone || section == Section::kRem));
}

// A long line may be passed over, its first bytes standing for it, only when it does nothing: and those
// first bytes, read as the line, must do nothing too.
void CheckLongLine(std::string_view line) {
  for (size_t head = 1; head < line.size() && head <= 16; ++head) {
    for (Section section : {Section::kNone, Section::kSetup, Section::kCopy, Section::kText, Section::kRem}) {
      if (LongLineMatters(line.substr(0, head), section)) continue;
      Check(DoesNothing(line, section), "a long line passed over does nothing", line);
      Check(DoesNothing(line.substr(0, head), section), "the first bytes of a line passed over do nothing", line);
    }
  }
}

void CheckLine(std::string_view line) {
  CheckKind(line);
  CheckLongLine(line);
  CheckSetup(line);
  CheckCopy(line);
  if (ClassifyLine(line) == LineKind::TextBeginHeader) CheckTextBlockName(line);
  std::string header = "[TextBegin]" + std::string(line);
  Check(ClassifyLine(header) == LineKind::TextBeginHeader, "a line that begins with [TextBegin] is its header",
        header);
  CheckTextBlockName(header);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckLine(input);
  size_t begin = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\r' || input[i] == '\n') {
      if (begin > 0 || i < input.size()) CheckLine(input.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return 0;
}
