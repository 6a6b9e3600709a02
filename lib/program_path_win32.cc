#include <windows.h>

#include <string>

#include "program_path.h"
#include "text.h"

namespace {

// The longest path Windows knows ("\\?\" paths) in characters; a safe end for the growing buffers.
constexpr DWORD kLongestPath = 32768;

// GetFullPathNameA with a buffer that grows until the result fits; empty when the call fails, as the
// ANSI call does for results longer than MAX_PATH on systems without long-path support.
std::string FullPathName(const std::string& path) {
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return std::string();
    if (n < buffer.size()) return buffer.substr(0, n);
    if (n > kLongestPath) return std::string();
    buffer.assign(n, '\0');  // n is the size needed, terminating NUL included
  }
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ProgramFileName() {
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result that fills the whole buffer may have been cut: try again with twice the room.
    if (n < buffer.size() || buffer.size() >= kLongestPath) return buffer.substr(0, n);
    buffer.assign(buffer.size() * 2, '\0');
  }
}

std::string ProgramFolderOf(std::string_view program_file_name) {
  std::string folder = FolderPart(program_file_name);
  std::string full = FullPathName(folder);
  if (full.empty()) full = folder;
  if (StartsWith(full, "\\\\?\\UNC\\")) return "\\\\" + full.substr(8);
  if (StartsWith(full, "\\\\?\\")) return full.substr(4);
  return full;
}
