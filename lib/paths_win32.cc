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

// path made absolute by GetFullPathNameW ("." and ".." resolved, "/" as "\\"), or empty when that fails.
std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

}  // namespace

std::wstring SystemPath(std::string_view path, bool folder) {
  std::wstring wide = Utf8ToWide(path);
  const size_t limit = folder ? kFolderLimit : kFileLimit;
  if (wide.size() < limit && IsAbsolute(wide)) return wide;
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // Made absolute: the prefix turns off the system's own clean-up of the path, so it is done here first.
  const std::wstring full = FullPath(wide);
  if (full.empty()) return wide;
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

namespace {

// path with its longest existing leading part in its long form; the parts after it as they are.
std::wstring LongForm(const std::wstring& path) {
  std::wstring head = path, tail;
  while (!head.empty()) {
    const DWORD needed = GetLongPathNameW(head.c_str(), nullptr, 0);
    if (needed != 0) {
      std::wstring long_form(needed, L'\0');
      const DWORD length = GetLongPathNameW(head.c_str(), long_form.data(), needed);
      if (length != 0 && length < needed) {
        long_form.resize(length);
        return long_form + tail;
      }
    }
    const size_t cut = head.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0) break;
    tail = head.substr(cut) + tail;
    head.resize(cut);
  }
  return path;
}

// The file's volume and index, or false when it cannot be opened for its attributes.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return got;
}

}  // namespace

std::wstring PathIdentity(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  const std::wstring full = FullPath(wide);
  std::wstring key = LongForm(full.empty() ? wide : full);
  while (key.size() > 3 && key.back() == L'\\') key.pop_back();
  if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (FileIdentity(a, first) && FileIdentity(b, second))
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  return PathIdentity(a) == PathIdentity(b);
}
