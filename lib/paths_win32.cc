#include <windows.h>

#include "paths.h"
#include "text.h"

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool NamesExistingFile(const std::string& path) {
  // No file name holds a wildcard; and the system would drop a trailing backslash and find the file.
  if (path.empty() || path.find_first_of("*?") != std::string::npos || EndsWithBackslash(path)) return false;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
