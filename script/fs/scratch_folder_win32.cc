#include "scratch_folder.h"

#include <windows.h>

#include <cwchar>
#include <string_view>

#include "../../lib/paths.h"
#include "../../lib/text.h"
#include "../../lib/wide.h"

namespace {

constexpr wchar_t kNewFile[] = L"\\new.tmp";

// The process id in a leftover's name "~lmx<hex id>.dir" or ".tmp", or 0.
DWORD OwnerOf(const wchar_t* name) {
  if (std::wcsncmp(name, L"~lmx", 4) != 0) return 0;
  wchar_t* end = nullptr;
  const unsigned long id = std::wcstoul(name + 4, &end, 16);
  return end && (std::wcscmp(end, L".dir") == 0 || std::wcscmp(end, L".tmp") == 0) ? id : 0;
}

bool Running(DWORD id) {
  if (id == GetCurrentProcessId()) return true;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's: running
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void RemoveScratch(const std::wstring& path) {
  DeleteFileW((path + kNewFile).c_str());
  RemoveDirectoryW(path.c_str());
}

}  // namespace

std::unique_ptr<ScratchFolder> ScratchFolder::Make(const std::string& scratch) {
  const std::wstring path = SystemPath(scratch, true);
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  MendLeftovers(scratch);
  return std::unique_ptr<ScratchFolder>(new ScratchFolder(path));
}

ScratchFolder::ScratchFolder(std::wstring path) : path_(std::move(path)), new_file_(path_ + kNewFile) {}

ScratchFolder::~ScratchFolder() { RemoveScratch(path_); }

void MendLeftovers(const std::string& scratch) {
  const std::string folder = Utf8FolderPart(scratch);
  const std::wstring parent = SystemPath(folder.empty() ? std::string(".\\") : folder, true);
  const std::wstring prefix = parent.empty() || parent.back() == L'\\' ? parent : parent + L"\\";
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((prefix + L"~lmx*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const DWORD owner = OwnerOf(found.cFileName);
    if (owner == 0 || Running(owner)) continue;
    const std::wstring path = prefix + found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveScratch(path);
    } else {
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
