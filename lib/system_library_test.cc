// Loading system libraries from the system folder, also on a system whose loader refuses the flag that
// asks for that folder (Windows 7 without its loader update). Wine accepts the flag, so the refusal is
// played by a stand-in loader that passes every other request on to the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_function.h"

namespace {

struct LoadCall {
  std::string name;
  DWORD flags;
  bool operator==(const LoadCall&) const = default;
};
std::vector<LoadCall> calls;
DWORD refusal = ERROR_INVALID_PARAMETER;

HMODULE WINAPI RefusingSearchFlag(LPCSTR name, HANDLE file, DWORD flags) {
  calls.push_back({name, flags});
  if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
    SetLastError(refusal);
    return nullptr;
  }
  return LoadLibraryExA(name, file, flags);
}

std::string SystemFolder() {
  char folder[MAX_PATH];
  return std::string(folder, GetSystemDirectoryA(folder, MAX_PATH)) + "\\";
}

std::string FileOf(HMODULE module) {
  char path[MAX_PATH];
  return std::string(path, GetModuleFileNameA(module, path, MAX_PATH));
}

TEST(LoadSystemLibrary, TakesTheLibraryFromTheSystemFolder) {
  HMODULE module = LoadSystemLibrary("shell32.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(lstrcmpiA(FileOf(module).c_str(), (SystemFolder() + "shell32.dll").c_str()), 0) << FileOf(module);
}

TEST(LoadSystemLibrary, FullPathInTheSystemFolderWhenTheFlagIsRefused) {
  const std::string system = SystemFolder();
  struct Case {
    const char* name;
    const char* library;
    DWORD refusal;
    bool loaded;
    std::vector<LoadCall> calls;
  } cases[] = {
      {"flag refused", "comdlg32.dll", ERROR_INVALID_PARAMETER, true,
       {{"comdlg32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
        {system + "comdlg32.dll", LOAD_WITH_ALTERED_SEARCH_PATH}}},
      {"flag refused, library missing", "lumarix-missing.dll", ERROR_INVALID_PARAMETER, false,
       {{"lumarix-missing.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
        {system + "lumarix-missing.dll", LOAD_WITH_ALTERED_SEARCH_PATH}}},
      {"flag taken, library missing: no second try", "comdlg32.dll", ERROR_MOD_NOT_FOUND, false,
       {{"comdlg32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    refusal = c.refusal;
    HMODULE module = LoadSystemLibrary(c.library, &RefusingSearchFlag);
    EXPECT_EQ(module != nullptr, c.loaded);
    if (module) {
      EXPECT_EQ(lstrcmpiA(FileOf(module).c_str(), (system + c.library).c_str()), 0) << FileOf(module);
      EXPECT_NE(GetProcAddress(module, "GetOpenFileNameA"), nullptr);
    }
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
