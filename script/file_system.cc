#include "file_system.h"

#include <vector>

#include "../lib/text.h"

uint32_t MakeFolderPath(FileSystem& files, std::string path, std::string* failed) {
  if (path.empty()) return fs_error::kPathNotFound;
  // Every folder on the way is a leading part of path, so the missing ones are kept as lengths: walking up
  // from the innermost until a folder that exists, a root, or the current folder of a relative path.
  // A loop rather than a call per level, so that no depth can exhaust the stack.
  std::vector<size_t> missing;
  std::string folder;
  size_t length = path.size();
  FileInfo info;
  for (;;) {
    if (Utf8EndsWithBackslash(std::string_view(path.data(), length))) --length;
    if (length < 3) break;
    folder.assign(path, 0, length);
    if (files.Stat(folder, info) == fs_error::kNone && info.IsFolder()) break;
    const size_t parent = Utf8FolderPart(folder).size();
    if (parent == length) break;  // still ends in a backslash or a colon
    missing.push_back(length);
    if (parent == 0) break;
    length = parent;
  }
  // Made outermost first; the first that cannot be made ends the chain.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    folder.assign(path, 0, *it);
    if (const uint32_t error = files.MakeFolder(folder)) {
      if (failed) *failed = std::move(folder);
      return error;
    }
  }
  return fs_error::kNone;
}

uint32_t FileSystem::CopyNew(const std::string& source, const std::string& target) {
  FileInfo info;
  if (Stat(target, info) == fs_error::kNone) return fs_error::kFileExists;
  return Copy(source, target);
}
