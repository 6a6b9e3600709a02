#pragma once
// Writing to the console program's standard handles.
#include <windows.h>

#include <string>

/// Writes all bytes to a standard handle. A failed write (a closed pipe, say) is not the program's concern.
inline void WriteAll(HANDLE handle, const std::string& bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(handle, at, want, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}
