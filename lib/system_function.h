#pragma once
#include <windows.h>

/// The function `name` of the system library `library` (a file name such as "shell32.dll"), loaded from the
/// system folder on first use, or nullptr when the library or the function is missing.
///
/// Linking a library in makes Windows load it, with everything it needs, before the program starts: for
/// shell32 and comdlg32, which the window needs only to open a file manager or a file dialog, that is a
/// dozen libraries and several milliseconds at every start; for user32 in the console program, 15 ms under
/// Wine. Only the system folder is searched, so a file of the same name next to the program or in the
/// current folder is never loaded instead.
template <typename Function>
Function SystemFunction(const char* library, const char* name) {
  HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}
