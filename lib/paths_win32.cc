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

bool MakeFolderPath(std::string path) {
  if (path.empty()) return false;
  if (EndsWithBackslash(path)) path.pop_back();
  if (path.size() < 3) return true;
  if (FolderExists(path)) return true;
  std::string parent = FolderPart(path);
  if (parent == path) return true;  // still ends in a backslash or a colon
  // An empty parent is the current folder of a relative path, which exists.
  if (!parent.empty() && !MakeFolderPath(parent)) return false;
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}
