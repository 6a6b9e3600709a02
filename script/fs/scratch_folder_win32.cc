#include "scratch_folder.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string_view>

#include "../../lib/paths.h"
#include "../../lib/unique_handle.h"

namespace {

constexpr wchar_t kNewFile[] = L"\\new.tmp";
constexpr wchar_t kMarkFile[] = L"\\lumarix.scratch";
// What the mark holds, byte for byte: a folder is the program's own only when its mark says exactly this.
constexpr std::string_view kMark =
    "Lumarix scratch folder. Lumarix makes its files here before they take their names, and removes it.\r\n";
// The names tried in one folder: "~lmx<id>.dir", then "~lmx<id>-1.dir" up to this.
constexpr int kNamesTried = 10;

// kScratchPrefix as the system's wide names spell it (it is ASCII).
const std::wstring& WidePrefix() {
  static const std::wstring prefix(kScratchPrefix, kScratchPrefix + sizeof kScratchPrefix - 1);
  return prefix;
}

// The process id in a scratch folder's name, "~lmx<hex id>.dir" or "~lmx<hex id>-<n>.dir", or 0.
DWORD OwnerOf(const wchar_t* name) {
  const std::wstring& prefix = WidePrefix();
  if (std::wcsncmp(name, prefix.c_str(), prefix.size()) != 0 || !std::iswxdigit(name[prefix.size()])) return 0;
  wchar_t* end = nullptr;
  const unsigned long id = std::wcstoul(name + prefix.size(), &end, 16);
  if (*end == L'-' && std::iswdigit(end[1])) std::wcstoul(end + 1, &end, 10);
  return std::wcscmp(end, L".dir") == 0 ? id : 0;
}

bool Running(DWORD id) {
  if (id == GetCurrentProcessId()) return true;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's: running
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// The folder path (a system path) with a backslash after it, to put a name after.
std::wstring FolderPrefix(const std::string& folder) {
  const std::wstring path = SystemPath(folder.empty() ? std::string(".\\") : folder, true);
  return path.empty() || path.back() == L'\\' ? path : path + L"\\";
}

bool WriteMark(const std::wstring& folder) {
  FileHandle mark(CreateFileW((folder + kMarkFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return mark && WriteFile(mark.get(), kMark.data(), static_cast<DWORD>(kMark.size()), &written, nullptr) &&
         written == kMark.size();
}

// True when the folder holds the program's mark, exactly.
bool HasMark(const std::wstring& folder) {
  FileHandle mark(CreateFileW((folder + kMarkFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!mark) return false;
  char bytes[kMark.size() + 1];
  DWORD got = 0;
  return ReadFile(mark.get(), bytes, sizeof bytes, &got, nullptr) && std::string_view(bytes, got) == kMark;
}

// True when the folder holds nothing but what the program puts in a scratch folder.
bool HoldsOnlyOwnFiles(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  SearchHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search) return false;
  do {
    const std::wstring name = std::wstring(L"\\") + found.cFileName;
    if (name != L"\\." && name != L"\\.." && name != kNewFile && name != kMarkFile) return false;
  } while (FindNextFileW(search.get(), &found));
  return true;
}

// Takes away the scratch folder with what the program put in it; one that holds anything more stays whole.
void RemoveScratch(const std::wstring& path) {
  if (!HoldsOnlyOwnFiles(path)) return;
  DeleteFileW((path + kNewFile).c_str());
  DeleteFileW((path + kMarkFile).c_str());
  RemoveDirectoryW(path.c_str());
}

}  // namespace

std::unique_ptr<ScratchFolder> ScratchFolder::Make(const std::string& folder, uint32_t* error) {
  const std::wstring prefix = FolderPrefix(folder);
  for (int n = 0; n < kNamesTried; ++n) {
    wchar_t name[40];
    if (n == 0) std::swprintf(name, 40, L"%lx.dir", GetCurrentProcessId());
    else std::swprintf(name, 40, L"%lx-%d.dir", GetCurrentProcessId(), n);
    const std::wstring path = prefix + WidePrefix() + name;
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
      if (WriteMark(path)) return std::unique_ptr<ScratchFolder>(new ScratchFolder(path));
      const DWORD failed = GetLastError();
      RemoveScratch(path);
      if (error) *error = failed;
      return nullptr;
    }
    const DWORD failed = GetLastError();
    if (failed != ERROR_ALREADY_EXISTS) {
      if (error) *error = failed;
      return nullptr;
    }
    // A marked folder of this process's id was left by an ended process that had the same id: it is the
    // program's own, and nothing uses it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && HasMark(path)) {
      DeleteFileW((path + kNewFile).c_str());
      return std::unique_ptr<ScratchFolder>(new ScratchFolder(path));
    }
  }
  if (error) *error = ERROR_ALREADY_EXISTS;
  return nullptr;
}

ScratchFolder::ScratchFolder(std::wstring path) : path_(std::move(path)), new_file_(path_ + kNewFile) {}

ScratchFolder::~ScratchFolder() { RemoveScratch(path_); }

void MendLeftovers(const std::string& folder) {
  const std::wstring prefix = FolderPrefix(folder);
  WIN32_FIND_DATAW found;
  SearchHandle search(FindFirstFileW((prefix + WidePrefix() + L"*.dir").c_str(), &found));
  if (!search) return;
  do {
    // Only a real folder (not a link to one elsewhere) of a process that has ended, marked as the program's.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
        FILE_ATTRIBUTE_DIRECTORY)
      continue;
    const DWORD owner = OwnerOf(found.cFileName);
    if (owner == 0 || Running(owner)) continue;
    const std::wstring path = prefix + found.cFileName;
    if (HasMark(path)) RemoveScratch(path);
  } while (FindNextFileW(search.get(), &found));
}
