#pragma once
#include <windows.h>

/// The signature of LoadLibraryExA, so that a test can stand in for the system's loader.
using LoadLibraryExFunction = HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD);

/// The system library `library` (a file name such as "shell32.dll"), loaded from the system folder, or
/// nullptr when it is missing there. Asked for with LOAD_LIBRARY_SEARCH_SYSTEM32; a system without that
/// flag (Windows 7 and Vista before their loader update) refuses it with ERROR_INVALID_PARAMETER, and the
/// library is then loaded by its full path in the system folder. `load` is the loader to use.
HMODULE LoadSystemLibrary(const char* library, LoadLibraryExFunction load = &LoadLibraryExA);

/// The function `name` of the system library `library`, loaded from the system folder on first use, or
/// nullptr when the library or the function is missing.
///
/// Linking a library in makes Windows load it, with everything it needs, before the program starts: for
/// shell32 and comdlg32, which the window needs only to open a file manager or a file dialog, that is a
/// dozen libraries and several milliseconds at every start; for user32 in the console program, 15 ms under
/// Wine. Only the system folder is searched, so a file of the same name next to the program or in the
/// current folder is never loaded instead.
template <typename Function>
Function SystemFunction(const char* library, const char* name) {
  HMODULE module = LoadSystemLibrary(library);
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}
