#include "long_safe_name.h"

#include <algorithm>
#include <array>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"

namespace {

// The bytes taken from each end of a name too long to be made safe whole: enough for the kShownNameMax
// bytes a message shows, whatever the rule and the conversion make of them.
constexpr size_t kEndBytes = 3 * kShownNameMax;
// The bytes made safe at a time when a whole name is looked through.
constexpr size_t kPiece = 64 * 1024;


// The safe name of bytes in UTF-8, by the rule of the reading; unless first, the bytes are taken as standing
// past the name's second character, where the rule keeps no colon.
std::string SafeName(std::string_view bytes, ScriptEncoding encoding, bool first) {
  const std::string piece = first ? std::string(bytes) : "xx" + std::string(bytes);
  std::string made = encoding == ScriptEncoding::kUtf8 ? MakeFileNameUtf8(piece) : AnsiToUtf8(MakeFileName(piece));
  return first ? made : made.substr(2);
}

// The safe name of a long text as messages show it: its two ends made safe, then shortened.
std::string ShownSafeName(std::string_view bytes, ScriptEncoding encoding) {
  return ShortenUtf8(SafeName(bytes.substr(0, kEndBytes), encoding, true) +
                         SafeName(bytes.substr(bytes.size() - kEndBytes), encoding, false),
                     kShownNameMax);
}

}  // namespace

bool SurelyTooLong(std::string_view text) { return text.size() > 3 * kLongestPath; }

LongSafeName LongSafeNameOf(std::string_view name, ScriptEncoding encoding) {
  LongSafeName safe;
  safe.shown = ShownSafeName(name, encoding);
  // The folder part ends at the last backslash, or at a colon that is the second character (the only colon
  // the rule keeps). Neither byte is part of another character in UTF-8, nor in a code page without
  // double-byte characters; in one with them, the name is walked from its start.
  size_t folder_end = 0;
  if (encoding == ScriptEncoding::kUtf8 || !HasLeadBytes()) {
    const size_t backslash = FindLastEitherByte(name, '\\', '\\');
    folder_end = backslash == std::string_view::npos ? 0 : backslash + 1;
  } else {
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] == '\\') folder_end = i + 1;
      else if (IsLeadByte(static_cast<unsigned char>(name[i]))) ++i;
    }
  }
  size_t second = 1;  // where the second character starts (the code page's rule counts bytes)
  if (encoding == ScriptEncoding::kUtf8) {
    second = 0;
    NextUtf8(name, second);
  }
  if (folder_end <= second && name[second] == ':') folder_end = second + 1;
  const std::string_view folder = name.substr(0, folder_end);
  safe.folder_too_long = SurelyTooLong(folder);
  safe.folder = safe.folder_too_long ? ShownSafeName(folder, encoding) : SafeName(folder, encoding, true);
  // Whether the file part names a device is decided by its first characters, up to its first full stop.
  safe.device = IsDeviceName(SafeName(name.substr(folder_end, 16), encoding, folder_end == 0));
  return safe;
}

bool SafeNameUtf8Unchanged(std::string_view name) {
  // An ASCII character past the second stays as it is or not whatever stands around it: asked of the rule
  // once for each, so that an ASCII piece is looked through byte by byte.
  static const auto ascii_stays = [] {
    std::array<bool, 128> stays{};
    for (int c = 0; c < 128; ++c) {
      const std::string one(1, static_cast<char>(c));
      stays[c] = SafeName(one, ScriptEncoding::kUtf8, false) == one;
    }
    return stays;
  }();
  for (size_t start = 0; start < name.size();) {
    // A piece ends where a character starts, so that no character is cut.
    size_t end = std::min(name.size(), start + kPiece);
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    const std::string_view piece = name.substr(start, end - start);
    if (start > 0 && AllAscii(piece)) {
      for (char c : piece)
        if (!ascii_stays[static_cast<unsigned char>(c)]) return false;
    } else if (SafeName(piece, ScriptEncoding::kUtf8, start == 0) != piece) {
      return false;
    }
    start = end;
  }
  return true;
}
