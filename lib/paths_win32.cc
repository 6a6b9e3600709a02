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

namespace {

// An open handle of what the absolute wide path leads to, for its attributes only, or INVALID_HANDLE_VALUE.
HANDLE OpenForIdentity(const std::wstring& full) {
  std::wstring system = full;
  if (!StartsWith(full, L"\\\\?\\") && !StartsWith(full, L"\\\\.\\"))
    system = StartsWith(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return CreateFileW(system.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The final path of the open file, without the prefix, or empty.
std::wstring FinalPathOfHandle(HANDLE file) {
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final_path.size()) return {};
  final_path.resize(length);
  if (StartsWith(final_path, L"\\\\?\\UNC\\")) final_path.replace(0, 8, L"\\\\");
  else if (StartsWith(final_path, L"\\\\?\\")) final_path.erase(0, 4);
  return final_path;
}

}  // namespace

// The length of the root of the absolute path full: "c:\\", "\\server\\share\\", or either behind the prefix
// "\\?\\" ("\\?\\UNC\\server\\share\\") or a device path's "\\.\\c:\\".
size_t RootLength(const std::wstring& full) {
  size_t start = 0;
  if (StartsWith(full, L"\\\\?\\UNC\\")) start = 8;
  else if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) start = 4;
  else if (StartsWith(full, L"\\\\")) start = 2;
  if (start != 2 && start != 8) {
    const size_t end = full.find(L'\\', start);
    return end == std::wstring::npos ? full.size() : end + 1;
  }
  // A share: its server and its name.
  size_t end = full.find(L'\\', start);
  if (end != std::wstring::npos) end = full.find(L'\\', end + 1);
  return end == std::wstring::npos ? full.size() : end + 1;
}

std::string FinalPathOf(const std::string& path) {
  std::wstring full = FullPath(SystemPath(path));
  if (full.empty()) return {};
  // The longest leading part that opens is asked for its final path; the parts after it stay as written.
  const size_t root = RootLength(full);
  std::wstring head = full, tail;
  while (head.size() > root && head.back() == L'\\') head.pop_back();
  for (;;) {
    const HANDLE file = OpenForIdentity(head);
    if (file != INVALID_HANDLE_VALUE) {
      std::wstring resolved = FinalPathOfHandle(file);
      CloseHandle(file);
      if (!resolved.empty()) {
        if (!tail.empty() && resolved.back() == L'\\') resolved.pop_back();
        full = resolved + tail;
      }
      break;
    }
    if (head.size() <= root) break;
    size_t cut = head.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 < root) break;
    tail.insert(0, head.substr(cut));
    head.resize(cut + 1 == root ? root : cut);
  }
  if (StartsWith(full, L"\\\\?\\UNC\\")) full.replace(0, 8, L"\\\\");
  else if (StartsWith(full, L"\\\\?\\")) full.erase(0, 4);
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return WideToUtf8(full);
}

std::string FileIdentityOf(const std::string& path) {
  std::wstring full = FullPath(SystemPath(path));
  if (full.empty()) return {};
  const HANDLE file = OpenForIdentity(full);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  const bool got = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!got) return {};
  wchar_t text[32];
  wsprintfW(text, L"%08lx:%08lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
  return WideToUtf8(text);
}
