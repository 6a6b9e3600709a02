#include "win32_file_system.h"

#include <windows.h>
#include <winternl.h>

#include "../../lib/paths.h"
#include "../../lib/system_function.h"
#include "../../lib/text.h"
#include "../../lib/unique_handle.h"
#include "../../lib/wide.h"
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

// NtCreateFile: makes a folder inside an open folder by its name alone, so that the system need not walk
// the whole path again for each level of a deep one. Loaded at run time: it is no documented part of the
// Win32 interface, and a system without it makes every folder by its whole path.
using NtCreateFileFunction = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, LARGE_INTEGER*,
                                          ULONG, ULONG, ULONG, ULONG, void*, ULONG);
constexpr ULONG kCreateOnly = 2;            // FILE_CREATE: fails when the name exists
constexpr ULONG kFolderOptions = 0x4021;    // FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT |
                                            // FILE_OPEN_FOR_BACKUP_INTENT
constexpr ULONG kNameIgnoresCase = 0x40;    // OBJ_CASE_INSENSITIVE, as the Win32 calls ask
// The access to a folder that is kept only to make the next one inside it.
constexpr ACCESS_MASK kFolderAccess = FILE_TRAVERSE | SYNCHRONIZE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder is made by its name inside its parent only while its whole path stays this far below the
// system's limit of 32,767 characters; nearer the limit the whole path goes to the system, which decides.
constexpr size_t kNameOnlyLimit = 32000;

NtCreateFileFunction NtCreateFileOfSystem() {
  static const auto function = SystemFunction<NtCreateFileFunction>("ntdll.dll", "NtCreateFile");
  return function;
}

// True when a folder name means the same by itself as at the end of a whole path: not "." or "..", no
// trailing dot or blank (a whole path loses them), no device name (a whole path names the device), and no
// character that a whole path reads otherwise or the system refuses in a name.
bool NameStandsAlone(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ') return false;
  for (wchar_t c : name)
    if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
  return !IsDeviceName(WideToUtf8(name));
}

// Opens the existing folder path to make folders inside it; no handle when it cannot be opened.
FileHandle OpenFolder(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Makes the folder name inside the open folder parent and returns a handle of the new folder; no handle
// when that fails, for whatever reason.
FileHandle MakeFolderInside(HANDLE parent, std::wstring& name) {
  const NtCreateFileFunction create = NtCreateFileOfSystem();
  if (!create || name.size() > 32767) return FileHandle();
  UNICODE_STRING unicode_name;
  unicode_name.Buffer = name.data();
  unicode_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  unicode_name.MaximumLength = unicode_name.Length;
  OBJECT_ATTRIBUTES attributes{};
  attributes.Length = sizeof attributes;
  attributes.RootDirectory = parent;
  attributes.ObjectName = &unicode_name;
  attributes.Attributes = kNameIgnoresCase;
  IO_STATUS_BLOCK status{};
  HANDLE made = nullptr;
  const LONG result = create(&made, kFolderAccess, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, kShareAll,
                             kCreateOnly, kFolderOptions, nullptr, 0);
  return result >= 0 && made ? FileHandle(made) : FileHandle();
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

uint32_t Win32FileSystem::MakeFolder(const std::string& path) {
  return CreateDirectoryW(SystemPath(path, true).c_str(), nullptr) ? 0 : GetLastError();
}

uint32_t Win32FileSystem::MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths,
                                         size_t& failed) {
  // Each folder is made by its name inside the one made before, through a handle of that one, so that
  // making N levels costs N calls on one name each, not N calls on paths ever longer, which the system
  // walks from the root each time. The first folder (whose parent may be a drive, a share or the current
  // folder), one near the length limit, and one whose making by name fails are made by their whole path,
  // as MakeFolder makes them: then the outcome and the error are the system's own for that path. So is a
  // folder whose name does not stand alone, and every folder after it, as the system reads the rest of
  // such a path in its own way.
  FileHandle parent;
  size_t whole_length = 0;  // of the last folder made, in the form its whole path goes to the system
  std::string folder;
  std::wstring name;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // The folder's own name: past the backslash after the folder before (for the first, past the last
    // backslash or colon of its path).
    const std::string_view folder_path = std::string_view(path).substr(0, lengths[i]);
    const size_t start = i > 0 ? lengths[i - 1] + 1 : folder_path.find_last_of("\\:") + 1;
    name = Utf8ToWide(folder_path.substr(start));
    const bool stands_alone = NameStandsAlone(name);
    if (parent) {
      whole_length += 1 + name.size();
      if (whole_length < kNameOnlyLimit && stands_alone) {
        FileHandle made = MakeFolderInside(parent.get(), name);
        if (made) {
          parent = std::move(made);
          continue;
        }
      }
    }
    parent.Reset();
    folder.assign(path, 0, lengths[i]);
    if (const uint32_t error = MakeFolder(folder)) {
      failed = i;
      return error;
    }
    if (stands_alone) {
      const std::wstring whole = SystemPath(folder, true);
      whole_length = whole.size();
      parent = OpenFolder(whole);
    }
  }
  return 0;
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
