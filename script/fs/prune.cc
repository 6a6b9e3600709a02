#include "prune.h"

#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "file_operation.h"
#include "name_match.h"
#include "scratch_folder.h"
#include "tree_walk.h"

std::string FoldedPath(std::string_view path) { return PathKey(path); }

bool IsPlainRelative(std::string_view relative) {
  if (relative.find(':') != std::string_view::npos) return false;
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    if (!part.empty() && (part.back() == '.' || part.back() == ' ')) return false;
    start = end + 1;
  }
  return true;
}

std::string PruneLimitPassed(const PruneLimit& limit, size_t taking, size_t holding) {
  const bool passed = limit.kind == PruneLimit::Kind::kHalf    ? taking * 2 > holding
                      : limit.kind == PruneLimit::Kind::kFiles ? taking > limit.files
                                                               : false;
  if (!passed) return {};
  const std::string would = "it would remove " + std::to_string(taking) + " of the " + std::to_string(holding) +
                            (holding == 1 ? " file" : " files") + " it holds, ";
  if (limit.kind == PruneLimit::Kind::kFiles)
    return would + "more than prune-limit=" + std::to_string(limit.files) + " lets it; set prune-limit=" +
           std::to_string(taking) + " or prune-limit=all if they are to go";
  return would + "more than half of them; set prune-limit=" + std::to_string(taking) +
         " or prune-limit=all if they are to go";
}

std::string UnmatchedLineReason(FileSystem& files, size_t line, const std::string& source_folder,
                                const std::string& searched) {
  const std::string matched_nothing = "line " + std::to_string(line) + " matched nothing";
  std::string folder = source_folder;
  if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
  FileInfo info;
  const uint32_t error = files.Stat(folder, info);
  if (error == fs_error::kFileNotFound || error == fs_error::kPathNotFound || error == fs_error::kInvalidName)
    return matched_nothing + ": the Source folder " + source_folder + " does not exist";
  if (error == fs_error::kNone && info.IsFolder()) {
    bool empty = true;
    files.Search(AsFolderPath(source_folder) + "*", [&empty](const std::string& name, const FileInfo&) {
      if (name != "." && name != "..") empty = false;
    });
    if (empty) return matched_nothing + ": the Source folder " + source_folder + " is empty";
  }
  return matched_nothing + ": no file matches " + searched;
}

namespace {

// True when the folder key holds (or is) the path key: the same, or a beginning followed by a backslash.
bool Holds(const std::string& folder, const std::string& path) {
  if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || path[folder.size()] == '\\' || (!folder.empty() && folder.back() == '\\');
}

// True when the full path (FullPath) is the root of a drive ("c:\") or of a share ("\\server\share").
bool IsRoot(std::string full) {
  while (full.size() > 1 && full.back() == '\\') full.pop_back();
  if (full.size() == 2 && full[1] == ':') return true;
  if (full.rfind("\\\\", 0) == 0) {
    const size_t server_end = full.find('\\', 2);
    return server_end == std::string::npos || full.find('\\', server_end + 1) == std::string::npos;
  }
  return full.empty() || full == "\\";
}

}  // namespace

namespace {

// A folder compared two ways: as written, made whole (FullPath), and as the system knows it (FinalPath: a
// link, a second drive letter, a short name or a device form leads to the same folder).
struct FolderKeys {
  FolderKeys(FileSystem& files, const std::string& path)
      : full(files.FullPath(path)), spelt(PathKey(full)), known(PathKey(files.FinalPath(path))) {}
  std::string full, spelt, known;
};

bool Same(const FolderKeys& a, const FolderKeys& b) { return a.spelt == b.spelt || a.known == b.known; }
bool Holds(const FolderKeys& folder, const FolderKeys& path) {
  return Holds(folder.spelt, path.spelt) || Holds(folder.known, path.known);
}

}  // namespace

std::string PruneRefusal(FileSystem& files, const std::string& dest, const std::vector<std::string>& sources,
                         const std::string& script) {
  const FolderKeys keys(files, dest);
  if (IsRoot(keys.full) || IsRoot(files.FinalPath(dest))) return "it is the root of a drive or share";
  for (const FileSystem::GuardedFolder& guarded : files.GuardedFolders()) {
    if (PathKey(guarded.path).empty()) continue;
    const FolderKeys guarded_keys(files, guarded.path);
    if (Same(keys, guarded_keys)) return "it is " + guarded.what;
    if (Holds(keys, guarded_keys)) return "it holds " + guarded.what + ", " + guarded.path;
    if (guarded.inside_too && Holds(guarded_keys, keys)) return "it lies in " + guarded.what + ", " + guarded.path;
  }
  for (const std::string& source : sources) {
    const FolderKeys source_keys(files, source);
    if (Holds(keys, source_keys)) return "it holds the Source folder " + source_keys.full;
  }
  const FolderKeys script_keys(files, script);
  if (Holds(keys, script_keys)) return "it holds the script " + script_keys.full;
  return {};
}

namespace {

constexpr uint32_t kHiddenOrSystem = attribute::kHidden | attribute::kSystem;

// A folder named as a scratch folder of a run ("~lmx<id>.dir"), this one's or another's that still goes:
// a prune never enters it, and leaves it to the run that made it, or to a later run when it is marked as the
// program's own and its process has ended (scratch_folder.h). A file of such a name is no run's: the program
// makes none outside a scratch folder.
bool IsScratch(std::string_view name, bool folder) {
  static const std::string pattern = std::string(kScratchPrefix) + "*.dir";
  return folder && NameMatches(name, pattern);
}

class PruneWalk : public TreeVisitor {
 public:
  PruneWalk(FileSystem& files, const std::string& dest, const std::function<bool(const std::string&)>& kept,
            const std::vector<ExcludeList>& excludes, PruneMode mode)
      : files_(files), dest_(dest), kept_(kept), excludes_(excludes), mode_(mode) {
    folders_.push_back({});
  }

  void File(const std::string& relative, const FileInfo& info) override {
    Folder& folder = folders_.back();
    ++folder.entries;
    ++list.files_held;
    const std::string path = dest_ + relative;
    if ((info.attributes & kHiddenOrSystem) || IsScratch(FileNamePart(relative), false) || kept_(path) ||
        Excluded(relative, false)) {
      folder.keep = true;
      return;
    }
    if (info.attributes & attribute::kReparsePoint) {
      if (TakeLink(path)) ++list.files_taken;
      else folder.keep = true;
      return;
    }
    if (files_.CanRecycle(path)) {
      list.entries.push_back({path, FileSystem::Removal::kRecycle});
      ++list.files_taken;
    } else if (mode_ == PruneMode::kRecycleOrDelete) {
      list.entries.push_back({path, FileSystem::Removal::kDelete});
      ++list.files_taken;
    } else {
      list.no_bin.push_back(path);
      folder.keep = true;
    }
  }

  bool Enter(const std::string& relative, const FileInfo& info) override {
    Folder& folder = folders_.back();
    ++folder.entries;
    const std::string name(FileNamePart(relative.substr(0, relative.size() - 1)));
    if ((info.attributes & kHiddenOrSystem) || IsScratch(name, true) ||
        Excluded(relative.substr(0, relative.size() - 1), true)) {
      folder.keep = true;
      return false;
    }
    if (info.attributes & attribute::kReparsePoint) {
      // The link's own path, with no backslash after it: with one, the system would reach its target.
      if (!TakeLink(dest_ + relative.substr(0, relative.size() - 1))) folder.keep = true;
      return false;
    }
    folders_.push_back({});
    return true;
  }

  void Leave(const std::string& relative) override {
    const Folder done = folders_.back();
    folders_.pop_back();
    if (folders_.empty()) return;  // the Destination itself stays
    if (done.keep || done.entries == 0) folders_.back().keep = true;
    else list.entries.push_back({dest_ + relative, FileSystem::Removal::kEmptyFolder});
  }

  void Unlisted(const std::string& relative, uint32_t error) override {
    folders_.back().keep = true;
    // A Destination that is not there holds nothing to take away.
    if (relative.empty() && (error == fs_error::kFileNotFound || error == fs_error::kPathNotFound)) return;
    list.unlisted.push_back(dest_ + relative);
  }

  PruneList list;

 private:
  struct Folder {
    size_t entries = 0;
    bool keep = false;  // something in it stays, so it stays
  };

  static std::string FileNamePart(const std::string& path) { return path.substr(Utf8FolderPart(path).size()); }

  bool Excluded(const std::string& relative, bool folder) const {
    for (const ExcludeList& exclude : excludes_)
      if (exclude.MatchAtAnyDepth(relative, folder) != ExcludeList::kNone) return true;
    return false;
  }

  bool TakeLink(const std::string& path) {
    if (!files_.CanRemoveLinkAlone(path)) {
      list.links_kept.push_back(path);
      return false;
    }
    list.entries.push_back({path, FileSystem::Removal::kLink});
    return true;
  }

  FileSystem& files_;
  const std::string& dest_;
  const std::function<bool(const std::string&)>& kept_;
  const std::vector<ExcludeList>& excludes_;
  PruneMode mode_;
  std::vector<Folder> folders_;  // the folders being walked, the Destination first
};

}  // namespace

PruneList ListPrune(FileSystem& files, const std::string& dest, const std::function<bool(const std::string&)>& kept,
                    const std::vector<ExcludeList>& excludes, PruneMode mode) {
  PruneWalk walk(files, dest, kept, excludes, mode);
  if (mode != PruneMode::kOff) WalkTree(files, dest, walk);
  return std::move(walk.list);
}
