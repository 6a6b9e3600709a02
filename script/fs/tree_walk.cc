#include "tree_walk.h"

#include <utility>
#include <vector>

namespace {

struct Subfolder {
  std::string name;
  FileInfo info;
};

// One folder being walked: its path below the root, and its subfolders, the next of them at next.
struct Level {
  std::string relative;
  std::vector<Subfolder> folders;
  size_t next = 0;
};

// Lists root + relative: hands its files on as they come, and keeps its subfolders for later. A folder that
// holds nothing lists as found and empty; one that cannot be listed is told to the visitor, and has no
// subfolders.
Level List(FileSystem& files, const std::string& root, std::string relative, TreeVisitor& visitor) {
  Level level;
  level.relative = std::move(relative);
  std::string path = root + level.relative;
  const uint32_t error = files.Search(path + "*", [&](const std::string& name, const FileInfo& info) {
    if (name.empty() || name == "." || name == "..") return;
    if (info.attributes & attribute::kVolumeLabel) return;
    if (info.IsFolder()) {
      level.folders.push_back({name, info});
      return;
    }
    visitor.File(level.relative + name, info);
  });
  // Not found for a folder that exists: the search found no entry at all (no "." either), so it is empty.
  if (error != fs_error::kNone) {
    FileInfo info;
    const bool empty = error == fs_error::kFileNotFound && !path.empty() &&
                       files.Stat(path, info) == fs_error::kNone && info.IsFolder();
    if (!empty) visitor.Unlisted(level.relative, error);
  }
  return level;
}

}  // namespace

void WalkTree(FileSystem& files, const std::string& root, TreeVisitor& visitor) {
  std::vector<Level> levels;
  levels.push_back(List(files, root, {}, visitor));
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.folders.size()) {
      const std::string relative = std::move(top.relative);
      levels.pop_back();
      visitor.Leave(relative);
      continue;
    }
    Subfolder& sub = top.folders[top.next++];
    std::string relative = top.relative + sub.name + "\\";
    // The name is no longer needed once its folder is walked: its memory goes at once.
    const FileInfo info = sub.info;
    std::string().swap(sub.name);
    if (!visitor.Enter(relative, info)) continue;
    Level next = List(files, root, std::move(relative), visitor);
    levels.push_back(std::move(next));
  }
}
