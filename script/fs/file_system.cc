#include "file_system.h"

#include <vector>

#include "../../lib/text.h"
#include "file_operation.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the part of path that is never made, as it exists or cannot be made: a drive ("c:"), a
// share ("\\server\share"), the root of the current drive ("\"), or the current folder or its parent
// (".", "..") at the start of a relative path; 0 for any other relative path, whose first folder lies in
// the current folder. A short relative path ("ex", "q\r") is no root, whatever its length.
size_t RootLength(std::string_view path) {
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') return 2;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // \\server\share: up to the backslash after the share's name, or the end.
    const size_t server_end = path.find('\\', 2);
    if (server_end == std::string_view::npos) return path.size();
    const size_t share_end = path.find('\\', server_end + 1);
    return share_end == std::string_view::npos ? path.size() : share_end;
  }
  if (!path.empty() && path[0] == '\\') return 1;
  for (std::string_view dots : {"..", "."}) {
    if (path.substr(0, dots.size()) == dots && (path.size() == dots.size() || path[dots.size()] == '\\'))
      return dots.size();
  }
  return 0;
}

}  // namespace

uint32_t MakeFolderPath(FileSystem& files, std::string path, std::string* failed) {
  if (path.empty()) return fs_error::kPathNotFound;
  // Every folder on the way is a leading part of path, so the missing ones are kept as lengths: walking up
  // from the innermost until a folder that exists, the root, or the first folder of a relative path.
  // A loop rather than a call per level, so that no depth can exhaust the stack.
  const size_t root = RootLength(path);
  std::vector<size_t> missing;
  std::string folder;
  size_t length = path.size();
  FileInfo info;
  for (;;) {
    if (Utf8EndsWithBackslash(std::string_view(path.data(), length))) --length;
    if (length <= root) break;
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

bool FileSystem::SameFile(const std::string& a, const std::string& b) { return PathKey(a) == PathKey(b); }
