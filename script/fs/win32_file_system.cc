#include "win32_file_system.h"

#include <windows.h>

#include "../../lib/paths.h"
#include "../../lib/text.h"
#include "../../lib/unique_handle.h"
#include "../../lib/wide.h"
#include "file_operation.h"
#include "name_rules.h"
#include "script_files.h"

namespace {

uint64_t Join64(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

FileInfo InfoOf(DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& written) {
  FileInfo info;
  info.attributes = attributes;
  info.size = Join64(size_high, size_low);
  info.write_time = Join64(written.dwHighDateTime, written.dwLowDateTime);
  return info;
}

// Errors by which a copy fails after it has made its target and begun to fill it: what it left there is
// only the start of the file. (Windows removes it itself; Wine leaves it.)
bool FailedPartWay(DWORD error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_ENOUGH_QUOTA:
    case 665:  // ERROR_FILE_SYSTEM_LIMITATION, which older headers lack
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<ByteSource> Win32FileSystem::OpenScript(const std::string& path) {
  return std::make_unique<ScriptFile>(path);
}

uint32_t Win32FileSystem::Stat(const std::string& path, FileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return GetLastError();
  info = InfoOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
  return 0;
}

uint32_t Win32FileSystem::Search(const std::string& pattern, const Found& found) {
  WIN32_FIND_DATAW entry;
  SearchHandle search(FindFirstFileW(SystemPath(pattern).c_str(), &entry));
  if (!search) return GetLastError();
  std::string name;
  do {
    // The name as found, in UTF-8: whatever its characters, it names the same file when it comes back.
    name = WideToUtf8(entry.cFileName);
    found(name, InfoOf(entry.dwFileAttributes, entry.nFileSizeHigh, entry.nFileSizeLow, entry.ftLastWriteTime));
  } while (FindNextFileW(search.get(), &entry));
  return 0;
}

uint32_t Win32FileSystem::CopyNew(const std::string& source_path, const std::string& target_path) {
  const std::wstring source = SystemPath(source_path);
  const std::wstring target = SystemPath(target_path);
  if (CopyFileW(source.c_str(), target.c_str(), TRUE)) return 0;
  const DWORD error = GetLastError();
  // Unless the target exists, it did not when this copy began, so a part of a file there is this copy's own.
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && FailedPartWay(error))
    DeleteFileW(target.c_str());
  return error;
}

uint32_t Win32FileSystem::Copy(const std::string& source_path, const std::string& target_path) {
  // A new target is the common case, so the copy is first tried as one that may not replace anything;
  // only a target that turns out to exist is looked at. Asking first would cost every new file a look-up
  // of a missing name, which under Wine reads through the whole destination folder.
  const uint32_t error = CopyNew(source_path, target_path);
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  // Windows refuses to replace a read-only file, and so does Wine, except when it runs as root.
  const DWORD attributes = GetFileAttributesW(SystemPath(target_path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  // A target that another program holds open without sharing cannot be replaced: said with the system's
  // reason before anything is copied.
  {
    FileHandle held(CreateFileW(SystemPath(target_path).c_str(), DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
    if (!held) return GetLastError();
  }
  // The older file must survive a copy that fails part-way, whatever the reason: a volume that fills while
  // another program writes to it too, a read that fails, the program ended in the middle. So the new copy
  // is made beside it under a temporary name and takes its place only when whole.
  const std::wstring replacement = SystemPath(ReplacementName(target_path));
  if (!CopyFileW(SystemPath(source_path).c_str(), replacement.c_str(), FALSE)) {
    const DWORD failed = GetLastError();
    DeleteFileW(replacement.c_str());
    return failed;
  }
  const uint32_t placed = PutInPlace(replacement, target_path);
  if (placed != 0) DeleteFileW(replacement.c_str());
  return placed;
}

std::string Win32FileSystem::FullPath(const std::string& path) {
  if (TooLongForAPath(path)) return path;
  const std::wstring wide = Utf8ToWide(path);
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  if (full.empty()) return path;
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return WideToUtf8(full);
}

bool Win32FileSystem::SameFile(const std::string& a, const std::string& b) {
  // Every copy asks this, so nothing is opened and the disk is read only where a short name may stand for a
  // long one: two files of different names are told apart at once.
  const bool short_name = a.find('~') != std::string::npos || b.find('~') != std::string::npos;
  const std::string_view name_a = std::string_view(a).substr(Utf8FolderPart(a).size());
  const std::string_view name_b = std::string_view(b).substr(Utf8FolderPart(b).size());
  if (!short_name && PathKey(name_a) != PathKey(name_b)) return false;
  auto whole = [this](const std::string& path) { return PathKey(IsFullPath(path) ? path : FullPath(path)); };
  if (whole(a) == whole(b)) return true;
  return short_name && PathIdentity(a) == PathIdentity(b);
}

uint32_t Win32FileSystem::MakeFolder(const std::string& path) {
  return CreateDirectoryW(SystemPath(path, true).c_str(), nullptr) ? 0 : GetLastError();
}

void Win32FileSystem::WriteTextFile(const std::string& path, std::string_view bytes) { ::WriteTextFile(path, bytes); }

std::string Win32FileSystem::ErrorText(uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = size ? WideToUtf8(std::wstring_view(text, size)) : "system error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}
