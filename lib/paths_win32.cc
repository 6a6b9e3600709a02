#include <windows.h>

#include "paths.h"
#include "text.h"
#include "wide.h"

namespace {

// The system's limits for a path without the prefix: MAX_PATH, and MAX_PATH less room for an 8.3 name
// for a folder to be made.
constexpr size_t kFileLimit = MAX_PATH;
constexpr size_t kFolderLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

bool IsAbsolute(const std::wstring& path) {
  if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/'))
    return true;  // a UNC path, or one with the prefix, or a device path
  return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

}  // namespace

std::wstring SystemPath(std::string_view path, bool folder) {
  std::wstring wide = Utf8ToWide(path);
  const size_t limit = folder ? kFolderLimit : kFileLimit;
  if (wide.size() < limit && IsAbsolute(wide)) return wide;
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // Made absolute: the prefix turns off the system's own clean-up of the path, so it is done here first.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.size() < limit) return wide;  // a relative path that stays short goes as it was given
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool NamesExistingFile(const std::string& path) {
  // No file name holds a wildcard; and the system would drop a trailing backslash and find the file.
  if (path.empty() || path.find_first_of("*?") != std::string::npos || Utf8EndsWithBackslash(path)) return false;
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
