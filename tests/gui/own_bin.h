#pragma once
// A Recycle Bin of a test's own, and the entries of a folder.
#include <windows.h>

#include <cwchar>
#include <string>

#include "../support/scoped_temp_dir.h"
#include "wide.h"

inline size_t EntriesIn(const std::string& folder) {
  size_t entries = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WideOf(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do entries += std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// A Recycle Bin of the test's own for the programs it starts, while it lives. Under Wine the bin is the Unix
// trash, $XDG_DATA_HOME/Trash when that is set; here a folder below /tmp, which is Z:\tmp (Wine's trash
// takes no path through the drive links of the prefix). On Windows, the system's bin.
class OwnBin {
 public:
  OwnBin() {
    if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return;
    const std::string name = "lmx_bin" + std::to_string(GetCurrentProcessId());
    folder_ = "Z:\\tmp\\" + name + "\\";
    for (const char* part : {"", "Trash\\", "Trash\\files\\", "Trash\\info\\"})
      CreateDirectoryA((folder_ + part).c_str(), nullptr);
    SetEnvironmentVariableA("XDG_DATA_HOME", ("/tmp/" + name).c_str());
  }
  ~OwnBin() {
    SetEnvironmentVariableA("XDG_DATA_HOME", nullptr);
    if (!folder_.empty()) ScopedTempDir::RemoveTree(folder_);
  }
  /// The files the bin keeps (under Wine; on Windows the system's bin is not counted here, and this is 0).
  size_t Kept() const { return folder_.empty() ? 0 : EntriesIn(folder_ + "Trash\\files\\"); }
  OwnBin(const OwnBin&) = delete;
  OwnBin& operator=(const OwnBin&) = delete;

 private:
  std::string folder_;
};
