#include "win32_file_system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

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
  uint32_t attributes = 0;
  const std::wstring target = OnDiskPath(target_path, attributes);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  // The older file must survive a copy that fails part-way, whatever the reason: a volume that fills while
  // another program writes to it too, a read that fails, the program ended in the middle. So the new copy
  // is made beside it under a temporary name and takes its place only when whole.
  const std::wstring replacement = ReplacementFor(target_path);
  if (!CopyFileW(SystemPath(source_path).c_str(), replacement.c_str(), FALSE)) {
    const DWORD failed = GetLastError();
    DeleteFileW(replacement.c_str());
    return failed;
  }
  const uint32_t placed = PutInPlace(replacement, target);
  if (placed != 0) DeleteFileW(replacement.c_str());
  return placed;
}

std::wstring Win32FileSystem::ReplacementFor(const std::string& target) {
  // A new name costs a look through the whole folder under Wine (it matches names without case by reading
  // them all): a site folder of 400 files made every replace twice as slow. In a folder of its own, which
  // holds at most the one file being made, the new name is found missing at once.
  const std::string scratch = ScratchFolderName(target);
  if (scratch_folders_.count(scratch) == 0) {
    const std::wstring folder = SystemPath(scratch, true);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return SystemPath(ReplacementName(target));
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    scratch_folders_.insert(scratch);
  }
  return SystemPath(scratch + "\\new.tmp");
}

void Win32FileSystem::RunEnded() {
  for (const std::string& scratch : scratch_folders_) {
    DeleteFileW(SystemPath(scratch + "\\new.tmp").c_str());
    RemoveDirectoryW(SystemPath(scratch, true).c_str());
  }
  scratch_folders_.clear();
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

std::string Win32FileSystem::FullPath(const std::string& path) {
  const std::wstring system = SystemPath(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(system.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(system.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return FileSystem::FullPath(path);
  full.resize(length);
  // Each existing part as it is spelt on disk (a short 8.3 name made long); a path that does not exist stays
  // as written.
  std::wstring long_form(full.size() + MAX_PATH, L'\0');
  const DWORD long_length = GetLongPathNameW(full.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
  if (long_length > 0 && long_length < long_form.size()) full.assign(long_form.data(), long_length);
  // Back from the form that lifts the length limit to the one a script writes.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) full.replace(0, 8, L"\\\\");
  else if (full.rfind(L"\\\\?\\", 0) == 0) full.erase(0, 4);
  return FileSystem::FullPath(WideToUtf8(full));
}

std::vector<FileSystem::GuardedFolder> Win32FileSystem::GuardedFolders() {
  struct Known {
    const KNOWNFOLDERID& id;
    const char* what;
    bool inside_too;
  };
  const Known known[] = {
      {FOLDERID_Windows, "the Windows folder", true},
      {FOLDERID_ProgramFiles, "a Program Files folder", false},
      {FOLDERID_ProgramFilesX86, "a Program Files folder", false},
      {FOLDERID_Profile, "the user's profile folder", false},
      {FOLDERID_Desktop, "the user's Desktop folder", false},
      {FOLDERID_Documents, "the user's Documents folder", false},
  };
  // shell32 and ole32 load only for a prune (SystemFunction): every other run starts without them.
  static const auto known_folder =
      SystemFunction<decltype(&SHGetKnownFolderPath)>("shell32.dll", "SHGetKnownFolderPath");
  static const auto free_memory = SystemFunction<decltype(&CoTaskMemFree)>("ole32.dll", "CoTaskMemFree");
  std::vector<GuardedFolder> folders;
  if (!known_folder || !free_memory) return folders;
  for (const Known& k : known) {
    wchar_t* path = nullptr;
    if (known_folder(k.id, 0, nullptr, &path) == S_OK && path && *path)
      folders.push_back({FullPath(WideToUtf8(path)), k.what, k.inside_too});
    free_memory(path);
  }
  return folders;
}

bool Win32FileSystem::CanRecycle(const std::string& path) {
  const std::wstring full = Utf8ToWide(FullPath(path));
  // The shell takes no longer path, nor the form that lifts the limit.
  if (full.size() >= MAX_PATH) return false;
  std::wstring root(full.size() + 2, L'\0');
  if (!GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size()))) return false;
  root.resize(wcslen(root.c_str()));
  auto known = recycle_bins_.find(root);
  if (known != recycle_bins_.end()) return known->second;
  // Removable and network volumes have no Recycle Bin: the shell would delete outright. A fixed one whose
  // bin does not answer (under Wine, a trash folder it cannot reach) would too.
  static const auto query = SystemFunction<decltype(&SHQueryRecycleBinW)>("shell32.dll", "SHQueryRecycleBinW");
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  const bool bin = GetDriveTypeW(root.c_str()) == DRIVE_FIXED && query && query(root.c_str(), &info) == S_OK;
  recycle_bins_[root] = bin;
  return bin;
}

namespace {

// The volume and file index of what path opens, with flags; false when it cannot be opened.
bool FileIdentity(const std::wstring& path, DWORD flags, BY_HANDLE_FILE_INFORMATION& info) {
  FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  return file && GetFileInformationByHandle(file.get(), &info);
}

}  // namespace

bool Win32FileSystem::CanRemoveLinkAlone(const std::string& path) {
  const std::wstring system = SystemPath(path);
  BY_HANDLE_FILE_INFORMATION link{}, target{};
  if (!FileIdentity(system, FILE_FLAG_OPEN_REPARSE_POINT, link)) return false;
  if (!(link.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // A link that leads nowhere is removed alone whatever happens; one that leads somewhere must open as
  // another file than its target, or removing it would reach the target (as under Wine 8, which opens the
  // target either way).
  if (!FileIdentity(system, 0, target)) return true;
  return link.dwVolumeSerialNumber != target.dwVolumeSerialNumber || link.nFileIndexHigh != target.nFileIndexHigh ||
         link.nFileIndexLow != target.nFileIndexLow;
}

uint32_t Win32FileSystem::Remove(const std::string& path, Removal removal) {
  switch (removal) {
    case Removal::kRecycle: {
      const std::string full = FullPath(path);
      const DWORD attributes = GetFileAttributesW(SystemPath(full).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
      // Only a plain file goes through the shell, which would take a folder or a link's target whole.
      if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return ERROR_ACCESS_DENIED;
      std::wstring from = Utf8ToWide(full);
      from.push_back(L'\0');  // the list of names ends in two
      SHFILEOPSTRUCTW operation{};
      operation.wFunc = FO_DELETE;
      operation.pFrom = from.c_str();
      operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
      static const auto shell_operation =
          SystemFunction<decltype(&SHFileOperationW)>("shell32.dll", "SHFileOperationW");
      if (!shell_operation) return ERROR_PROC_NOT_FOUND;
      const int result = shell_operation(&operation);
      if (result != 0) return static_cast<uint32_t>(result);
      if (operation.fAnyOperationsAborted) return ERROR_CANCELLED;
      return GetFileAttributesW(SystemPath(full).c_str()) == INVALID_FILE_ATTRIBUTES ? 0 : ERROR_ACCESS_DENIED;
    }
    case Removal::kDelete: {
      const std::wstring system = SystemPath(path);
      const DWORD attributes = GetFileAttributesW(system.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(system.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      return DeleteFileW(system.c_str()) ? 0 : GetLastError();
    }
    case Removal::kEmptyFolder:
      return RemoveDirectoryW(SystemPath(path, true).c_str()) ? 0 : GetLastError();
    case Removal::kLink: {
      if (!CanRemoveLinkAlone(path)) return ERROR_ACCESS_DENIED;
      const std::wstring system = SystemPath(path);
      const DWORD attributes = GetFileAttributesW(system.c_str());
      const BOOL removed = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                               ? RemoveDirectoryW(system.c_str())
                               : DeleteFileW(system.c_str());
      return removed ? 0 : GetLastError();
    }
  }
  return ERROR_INVALID_PARAMETER;
}
