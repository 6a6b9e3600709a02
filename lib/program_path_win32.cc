#include <windows.h>

#include <string>

#include "program_path.h"
#include "text.h"
#include "wide.h"

namespace {

// The longest path Windows knows ("\\?\" paths) in characters; a safe end for the growing buffers.
constexpr DWORD kLongestPath = 32768;

// GetFullPathNameW with a buffer that grows until the result fits; empty when the call fails.
std::wstring FullPathName(const std::wstring& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return std::wstring();
    if (n < buffer.size()) return buffer.substr(0, n);
    if (n > kLongestPath) return std::wstring();
    buffer.assign(n, L'\0');  // n is the size needed, terminating NUL included
  }
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ProgramFileName() {
  // Asked wide, so that a folder whose name the code page lacks comes whole, not with "?".
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result that fills the whole buffer may have been cut: try again with twice the room.
    if (n < buffer.size() || buffer.size() >= kLongestPath) return WideToUtf8(std::wstring_view(buffer.data(), n));
    buffer.assign(buffer.size() * 2, L'\0');
  }
}

std::string ProgramFolderOf(std::string_view program_file_name) {
  std::string folder = Utf8FolderPart(program_file_name);
  std::string full = WideToUtf8(FullPathName(Utf8ToWide(folder)));
  if (full.empty()) full = folder;
  if (StartsWith(full, "\\\\?\\UNC\\")) return "\\\\" + full.substr(8);
  if (StartsWith(full, "\\\\?\\")) return full.substr(4);
  return full;
}
