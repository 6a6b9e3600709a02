#include "name_rules.h"

#include "../../lib/text.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The end of the part after `from` up to the next separator, or the end of path.
size_t PartEnd(std::string_view path, size_t from) {
  while (from < path.size() && !IsSeparator(path[from])) ++from;
  return from;
}

// The length of the root of path, whose names are not the run's to judge: "c:"; "\\server\share";
// "\\?\c:" and "\\.\c:"; "\\?\UNC\server\share"; "\\?\" and "\\.\" before anything else.
size_t RootLength(std::string_view path) {
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') return 2;
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return 0;
  if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3])) {
    const std::string_view rest = path.substr(4);
    if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == ':') return 6;
    if (rest.size() >= 3 && (rest[0] | 0x20) == 'u' && (rest[1] | 0x20) == 'n' && (rest[2] | 0x20) == 'c' &&
        (rest.size() == 3 || IsSeparator(rest[3])))
      return PartEnd(path, PartEnd(path, 8) + 1);
    return 4;
  }
  return PartEnd(path, PartEnd(path, 2) + 1);  // \\server\share
}

bool IsBadCharacter(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
}

// True when a folder part (not "." or "..") ends, after one final dot that the system drops, in a blank or a
// dot: the system makes the folder without them, but keeps them when it looks for a file inside.
bool EndChangesInAFolder(std::string_view part) {
  if (part == "." || part == "..") return false;
  if (!part.empty() && part.back() == '.') part.remove_suffix(1);
  return !part.empty() && (part.back() == '.' || part.back() == ' ');
}

}  // namespace

bool TooLongForAPath(std::string_view folder, std::string_view name) {
  const size_t bytes = folder.size() + name.size();
  // A UTF-16 character takes at most 3 bytes of UTF-8, so past 3 times the limit no counting is needed.
  if (bytes <= kLongestPath || bytes > 3 * kLongestPath) return bytes > kLongestPath;
  return Utf16Length(folder) + Utf16Length(name) > kLongestPath;
}

NameFault TargetNameFault(std::string_view path) {
  if (TooLongForAPath(path)) return NameFault::kTooLong;
  const size_t root = RootLength(path);
  if (root > path.size()) return NameFault::kNone;  // a share without a folder
  // Devices first: "nul:x" is the device NUL, not a name with a colon.
  for (size_t at = root; at <= path.size();) {
    const size_t end = PartEnd(path, at);
    if (IsDeviceName(path.substr(at, end - at))) return NameFault::kDevice;
    at = end + 1;
  }
  NameFault fault = NameFault::kNone;
  for (size_t i = root; i < path.size(); ++i) {
    if (IsBadCharacter(path[i])) return NameFault::kBadCharacter;
    if (path[i] == ':') fault = NameFault::kColon;
  }
  if (fault != NameFault::kNone || path.substr(0, 4) == "\\\\?\\") return fault;
  for (size_t at = root; at < path.size();) {
    const size_t end = PartEnd(path, at);
    if (end < path.size() && EndChangesInAFolder(path.substr(at, end - at))) return NameFault::kFolderEnd;
    at = end + 1;
  }
  return NameFault::kNone;
}

std::string LandOnOneTargetReason(const std::string& first_source) {
  return "it and " + first_source +
         " land on one target: the Source folder tells their names apart by letter case, and the Destination "
         "does not";
}

std::string NameFaultReason(NameFault fault) {
  switch (fault) {
    case NameFault::kNone: return {};
    case NameFault::kTooLong: return "is longer than the system's 32,767 characters";
    case NameFault::kDevice: return "names a device, not a file; nothing is written";
    case NameFault::kBadCharacter:
      return "holds a character that no file name may hold (< > \" | ? * or a control character); nothing is "
             "written";
    case NameFault::kColon:
      return "holds a colon elsewhere than after a drive letter, which the system takes for a device or a stream "
             "of another file; nothing is written";
    case NameFault::kFolderEnd:
      return "holds a folder name that ends in a blank or in more than one dot, which the system drops when it "
             "makes the folder but not when it looks inside it; nothing is written";
  }
  return {};
}
