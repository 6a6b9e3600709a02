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

namespace {

// path with its "." and ".." parts resolved (PartsWithoutDots), its root and the other parts as they stand
// (a share's "\\server\share", a part's final dots: MadePath would change both). Nothing changes in a path
// with no such part.
std::string WithoutDotParts(const std::string& path, size_t root) {
  if (root < path.size() && path[root] == '\\') ++root;  // "c:\", "\\server\share\"
  auto dot_part = [&](size_t at, size_t end) {
    const std::string_view part = std::string_view(path).substr(at, end - at);
    return part == "." || part == "..";
  };
  bool any = false;
  for (size_t at = root; at <= path.size() && !any;) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    any = dot_part(at, end);
    at = end + 1;
  }
  if (!any) return path;
  const std::vector<std::string_view> parts = PartsWithoutDots(path, root);
  std::string whole = path.substr(0, root);
  for (size_t i = 0; i < parts.size(); ++i) whole.append(i > 0 ? "\\" : "").append(parts[i]);
  return whole;
}

}  // namespace

uint32_t MakeFolderPath(FileSystem& files, std::string path, std::string* failed, const FolderMade& made) {
  if (path.empty()) return fs_error::kPathNotFound;
  path = WithoutDotParts(path, RootLength(path));
  if (path.empty()) return fs_error::kNone;  // the current folder
  // Every folder on the way is a leading part of path, so the folders are kept as lengths: innermost
  // first, as a walk up from path finds them, up to the root or the first folder of a relative path. A
  // loop rather than a call per level, so that no depth can exhaust the stack; and positions in path
  // rather than copies of its parts, so that a path thousands of folders deep costs its length once.
  const size_t root = RootLength(path);
  std::vector<size_t> levels;
  for (size_t length = path.size();;) {
    if (length > 0 && path[length - 1] == '\\') --length;
    if (length <= root) break;
    // The parent: up to and including the last backslash or colon (no byte of another UTF-8 character is one).
    const size_t cut = std::string_view(path.data(), length).find_last_of("\\:");
    const size_t parent = cut == std::string_view::npos ? 0 : cut + 1;
    if (parent == length) break;  // still ends in a backslash or a colon
    levels.push_back(length);
    if (parent == 0) break;
    length = parent;
  }
  // The innermost folder that exists. A folder's parents exist when it does, so the levels that exist are
  // the outer ones, and the first of them is found by halving: a path whose N last folders are missing
  // costs about log2 N looks, not N, each at a path as long as the target's. The target itself and its
  // parent are looked at first, as most targets exist or lack one folder.
  std::string folder;
  FileInfo info;
  auto exists = [&](size_t level) {
    folder.assign(path, 0, levels[level]);
    return files.Stat(folder, info) == fs_error::kNone && info.IsFolder();
  };
  size_t missing = 0;  // the levels before this one are missing, this one exists (or is past the root)
  if (!levels.empty() && !exists(0)) {
    missing = 1;
    if (levels.size() > 1 && !exists(1)) {
      size_t low = 2, high = levels.size();  // levels before low are missing; high and past exist
      while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (exists(middle)) high = middle;
        else low = middle + 1;
      }
      missing = low;
    }
  }
  if (missing == 0) return fs_error::kNone;
  // Made outermost first; the first that cannot be made ends the chain.
  std::vector<size_t> chain(levels.rend() - static_cast<std::ptrdiff_t>(missing), levels.rend());
  size_t failed_at = 0;
  const uint32_t error = files.MakeFolderChain(path, chain, failed_at);
  if (made) {
    const size_t count = error == fs_error::kNone ? chain.size() : failed_at;
    for (size_t i = 0; i < count; ++i) made(std::string_view(path).substr(0, chain[i]));
  }
  if (error != fs_error::kNone && failed) failed->assign(path, 0, chain[failed_at]);
  return error;
}

uint32_t FileSystem::MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths, size_t& failed) {
  std::string folder;
  for (size_t i = 0; i < lengths.size(); ++i) {
    folder.assign(path, 0, lengths[i]);
    if (const uint32_t error = MakeFolder(folder)) {
      failed = i;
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

std::string FileSystem::FullPath(const std::string& path) {
  std::string full = path;
  // A drive's root keeps its backslash: "c:" alone names the current folder of drive c.
  while (full.size() > 1 && Utf8EndsWithBackslash(full) && !(full.size() == 3 && full[1] == ':')) full.pop_back();
  return full;
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) { return PathKey(a) == PathKey(b); }

std::string FileSystem::FileIdentity(const std::string& path) {
  FileInfo info;
  if (Stat(path, info) != fs_error::kNone) return {};
  return PathKey(WholePath(path));
}
