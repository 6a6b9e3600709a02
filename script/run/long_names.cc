#include "long_names.h"

#include <algorithm>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/setup_values.h"

namespace {

// What a message about a path too long shows of each of its two parts.
constexpr size_t kShownPart = 120;
// The bytes taken from each end of a text too long to convert whole: enough for the kShownNameMax bytes a
// message shows, whatever the conversion makes of them.
constexpr size_t kEndBytes = 3 * kShownNameMax;

std::string InUtf8(std::string_view bytes, ScriptEncoding encoding) {
  std::string text(bytes);
  return encoding == ScriptEncoding::kUtf8 || IsAscii(text) ? text : AnsiToUtf8(text);
}


// The start and the end of bytes (much longer than 2 kEndBytes) in UTF-8, one after the other: their
// ShortenUtf8 to at most kShownNameMax bytes is that of the whole text.
std::string EndsInUtf8(std::string_view bytes, ScriptEncoding encoding) {
  return InUtf8(bytes.substr(0, kEndBytes), encoding) + InUtf8(bytes.substr(bytes.size() - kEndBytes), encoding);
}

}  // namespace

RunFolder RunFolderOf(std::string_view value, ScriptEncoding encoding) {
  RunFolder run;
  if (SurelyTooLong(value)) {
    run.too_long = true;
    run.utf8 = encoding != ScriptEncoding::kUtf8 || IsUtf8(value);
    // The ends made a folder path as the whole value would be: the folder path of the value's start and end.
    run.shortened = ShortenMiddle(FolderPath(EndsInUtf8(value, encoding)), kShownPart);
    return run;
  }
  std::string folder = FolderPath(value);
  if (encoding != ScriptEncoding::kUtf8 && !IsAscii(folder)) folder = AnsiToUtf8(folder);
  run.utf16 = Utf16Length(folder);
  run.utf8 = IsUtf8(folder);
  run.too_long = run.utf16 > kLongestPath;
  run.shortened = ShortenMiddle(folder, kShownPart);
  if (!run.too_long) run.text = std::move(folder);
  return run;
}

std::string_view FolderPartOf(std::string_view bytes, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::kUtf8 || !HasLeadBytes()) {
    const size_t last = FindLastEitherByte(bytes, '\\', '/', ':');
    return bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
  }
  size_t end = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' || bytes[i] == '/' || bytes[i] == ':') end = i + 1;
    else if (IsLeadByte(static_cast<unsigned char>(bytes[i]))) ++i;
  }
  return bytes.substr(0, end);
}

std::string RunField::Shown() const { return too_long ? text : ShownName(text); }

RunField RunFieldOf(std::string_view bytes, ScriptEncoding encoding) {
  RunField field;
  if (encoding == ScriptEncoding::kUtf8) field.utf8 = IsUtf8(bytes);
  field.too_long = SurelyTooLong(bytes);
  field.text = ReplaceChar('/', '\\', field.too_long ? ShortenUtf8(EndsInUtf8(bytes, encoding), kShownNameMax)
                                                      : InUtf8(bytes, encoding));
  return field;
}

std::string JoinPath(const RunFolder& folder, const RunField& name, bool& too_long) {
  too_long = folder.too_long || name.too_long ||
             (folder.text.size() + name.text.size() > kLongestPath &&
              folder.utf16 + Utf16Length(name.text) > kLongestPath);
  if (!too_long) return folder.text + name.text;
  // A name too long is kept as kShownNameMax bytes or fewer, whose ShortenMiddle is that of the whole name.
  return folder.shortened + ShortenMiddle(name.text, kShownPart);
}
