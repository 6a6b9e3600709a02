#include "win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "../../lib/paths.h"
#include "../../lib/text.h"
#include "../../lib/unique_handle.h"
#include "../../lib/wide.h"
#include "scratch_folder.h"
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

namespace {

// The size from which a copy is watched piece by piece.
constexpr uint64_t kWatchedCopy = 1 << 20;

// The form of a system path (SystemPath) that a rename by handle takes: "\??\" before a whole path.
std::wstring NtPathOf(const std::wstring& path) {
  std::wstring full = path;
  if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed != 0) {
    full.assign(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length < needed ? length : 0);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// Gives the file open as file the name target (a system path), replacing a file of that name only when
// replace says so. Returns 0 or the system's error code (ERROR_ALREADY_EXISTS when target exists and may
// not be replaced).
DWORD RenameOpenFile(HANDLE file, const std::wstring& target, bool replace) {
  const std::wstring name = NtPathOf(target);
  std::vector<char> bytes(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes.size()))) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error;
}

bool Exists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

}  // namespace

uint32_t Win32FileSystem::CopyNew(const std::string& source_path, const std::string& target_path) {
  return CopyOnto(source_path, target_path, false);
}

uint32_t Win32FileSystem::Copy(const std::string& source_path, const std::string& target_path) {
  return CopyOnto(source_path, target_path, true);
}

uint32_t Win32FileSystem::CopyOnto(const std::string& source_path, const std::string& target_path, bool replace) {
  // Every copy is made whole under a name of its own first and then takes the target's name in one rename:
  // a copy that fails part-way (a full disk, a failed read, a stop) or a program ended in the middle leaves
  // the target as it was, or not there, never a part of a file. The copy is made in the scratch folder
  // beside the target: a new name costs a look through the whole folder under Wine (it matches names
  // without case by reading them all), which made every copy twice as slow in a folder of 400 files; in a
  // folder of its own, which holds at most the one file being made, the name is found missing at once. The
  // rename goes through the open file, so that the target's name is looked for once.
  const std::wstring target = SystemPath(target_path);
  ScratchFolder* scratch = ScratchFor(target_path);
  const std::wstring temporary = scratch ? scratch->NewFile() : SystemPath(ReplacementName(target_path));
  FileHandle in(CreateFileW(SystemPath(source_path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(in.get(), &info)) return GetLastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  // Made with the source's attributes but read-only, which it gets once it has its name: until then it
  // must stay deletable.
  const DWORD kept = info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  FileHandle out(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                             kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return GetLastError();
  DWORD error = 0;
  if (buffer_.empty()) buffer_.resize(1 << 20);
  const uint64_t size = Join64(info.nFileSizeHigh, info.nFileSizeLow);
  for (uint64_t done = 0;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
      error = GetLastError();
      break;
    }
    if (got == 0) break;
    DWORD written = 0;
    if (!WriteFile(out.get(), buffer_.data(), got, &written, nullptr) || written != got) {
      error = written != got && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError();
      break;
    }
    done += got;
    // A big file tells how far it has come, and stops at once when asked.
    if (watch_ && size >= kWatchedCopy && !watch_(done, size)) {
      error = ERROR_REQUEST_ABORTED;
      break;
    }
  }
  in.Reset();
  if (error == 0) {
    // The source's last-write time, as a copy keeps it, through the handle.
    FILE_BASIC_INFO basic{};
    basic.LastWriteTime.LowPart = info.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(info.ftLastWriteTime.dwHighDateTime);
    if (!SetFileInformationByHandle(out.get(), FileBasicInfo, &basic, sizeof basic)) error = GetLastError();
  }
  // A new target is the common case, so the whole copy first takes a name that it may not replace; only a
  // target that turns out to exist is looked at.
  if (error == 0) error = RenameOpenFile(out.get(), target, false);
  if (Exists(error) && replace) {
    // Windows refuses to replace a read-only file, and so does Wine, except when it runs as root.
    uint32_t attributes = 0;
    const std::wstring on_disk = OnDiskPath(target_path, attributes);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      error = ERROR_ACCESS_DENIED;
    else
      error = RenameOpenFile(out.get(), on_disk, true);
    // A target held open without sharing makes the rename fail as "access denied"; its own reason is told.
    if (error == ERROR_ACCESS_DENIED && !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
      FileHandle held(CreateFileW(on_disk.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
      if (!held) error = GetLastError();
    }
  }
  if (error == 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = info.dwFileAttributes & ~FILE_ATTRIBUTE_DIRECTORY;
    SetFileInformationByHandle(out.get(), FileBasicInfo, &basic, sizeof basic);
  }
  if (error != 0) {
    // Nothing of a copy that did not take its target's name is left.
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(out.get(), FileDispositionInfo, &remove, sizeof remove);
  }
  return error;
}

ScratchFolder* Win32FileSystem::ScratchFor(const std::string& target) {
  const std::string folder = ScratchFolderName(target);
  auto found = scratch_.find(folder);
  if (found != scratch_.end()) return found->second.get();
  // Made once per folder and run. A folder that cannot take it (a missing one, where the copy fails anyway)
  // is tried again at the next copy.
  std::unique_ptr<ScratchFolder> scratch = ScratchFolder::Make(folder);
  if (!scratch) return nullptr;
  return scratch_.emplace(folder, std::move(scratch)).first->second.get();
}

void Win32FileSystem::RunEnded() { scratch_.clear(); }

void Win32FileSystem::WriteTextFile(const std::string& path, std::string_view bytes) {
  ScratchFolder* scratch = ScratchFor(path);
  ::WriteTextFile(path, bytes, scratch ? WideToUtf8(scratch->NewFile()) : ReplacementName(path));
}

uint32_t Win32FileSystem::MakeFolder(const std::string& path) {
  return CreateDirectoryW(SystemPath(path, true).c_str(), nullptr) ? 0 : GetLastError();
}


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
