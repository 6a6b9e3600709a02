#include <string>

#include "system_function.h"

HMODULE LoadSystemLibrary(const char* library, LoadLibraryExFunction load) {
  HMODULE module = load(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // The flag is unknown to this system's loader: name the file in the system folder itself. Whatever that
  // library needs is looked for beside it first.
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, length) + "\\" + library;
  return load(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
